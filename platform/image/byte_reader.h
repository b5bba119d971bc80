// The one bounded reader of outside bytes. Little-endian fields are read at
// a cursor; a read past the end reads zero and marks the reader failed, so a
// parser can read a whole header and test ok() once before it trusts any of
// it. Slices and seeks are checked against the end without overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kv::image {

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    size_t size() const { return bytes_.size(); }
    size_t offset() const { return offset_; }
    size_t remaining() const { return bytes_.size() - offset_; }
    std::span<const uint8_t> bytes() const { return bytes_; }

    // Moves the cursor; an offset past the end fails the reader.
    bool Seek(size_t offset) {
        if (offset > bytes_.size())
            return Fail();
        offset_ = offset;
        return ok_;
    }
    bool Skip(size_t count) {
        if (count > remaining())
            return Fail();
        offset_ += count;
        return ok_;
    }

    uint8_t U8() { return uint8_t(Read(1)); }
    uint16_t U16() { return uint16_t(Read(2)); }
    uint32_t U32() { return uint32_t(Read(4)); }
    uint64_t U64() { return Read(8); }
    int32_t I32() { return int32_t(U32()); }
    int16_t I16() { return int16_t(U16()); }

    // count bytes at the cursor, which then moves past them.
    std::span<const uint8_t> Take(size_t count) {
        if (count > remaining()) {
            Fail();
            return {};
        }
        std::span<const uint8_t> out = bytes_.subspan(offset_, count);
        offset_ += count;
        return out;
    }

    // The bytes [offset, offset + length) when they lie inside; never moves
    // the cursor or fails the reader.
    std::optional<std::span<const uint8_t>> Slice(size_t offset, size_t length) const {
        if (offset > bytes_.size() || length > bytes_.size() - offset)
            return std::nullopt;
        return bytes_.subspan(offset, length);
    }

  private:
    bool Fail() {
        ok_ = false;
        offset_ = bytes_.size();
        return false;
    }
    uint64_t Read(size_t width) {
        if (width > remaining()) {
            Fail();
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= uint64_t(bytes_[offset_ + i]) << (8 * i);
        offset_ += width;
        return value;
    }

    std::span<const uint8_t> bytes_;
    size_t offset_ = 0;
    bool ok_ = true;
};

} // namespace kv::image
