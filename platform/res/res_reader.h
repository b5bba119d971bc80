// The bounded reader of resource bytes (.res records, dialog templates,
// menus, string blocks). Little-endian fields are read at a cursor; a read
// past the end reads zero and fails the reader, so a parser reads a whole
// header and tests ok() once before it trusts any of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "win32/internal/dialog_template.h"

namespace kv::res {

class ResReader {
  public:
    explicit ResReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    size_t offset() const { return offset_; }
    size_t remaining() const { return bytes_.size() - offset_; }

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
    // Moves to the next multiple of 4 from the start of the bytes; the end
    // of the bytes counts as aligned.
    bool Align4() {
        size_t pad = (4 - offset_ % 4) % 4;
        return Skip(pad < remaining() ? pad : remaining());
    }

    uint8_t U8() { return uint8_t(Read(1)); }
    uint16_t U16() { return uint16_t(Read(2)); }
    uint32_t U32() { return uint32_t(Read(4)); }
    int16_t I16() { return int16_t(U16()); }

    std::span<const uint8_t> Take(size_t count) {
        if (count > remaining()) {
            Fail();
            return {};
        }
        std::span<const uint8_t> out = bytes_.subspan(offset_, count);
        offset_ += count;
        return out;
    }

    // A zero-terminated UTF-16 string; fails when the terminator is missing.
    std::u16string String() {
        std::u16string out;
        for (;;) {
            if (remaining() < 2) {
                Fail();
                return {};
            }
            char16_t unit = char16_t(Read(2));
            if (unit == 0)
                return out;
            out.push_back(unit);
        }
    }
    // 0xFFFF followed by a number, or a zero-terminated string.
    NameOrId NameOrNumber() {
        NameOrId out;
        if (remaining() >= 2 && bytes_[offset_] == 0xFF && bytes_[offset_ + 1] == 0xFF) {
            Read(2);
            out.id = U16();
        } else {
            out.name = String();
        }
        return out;
    }

  private:
    bool Fail() {
        ok_ = false;
        offset_ = bytes_.size();
        return false;
    }
    uint32_t Read(size_t width) {
        if (width > remaining()) {
            Fail();
            return 0;
        }
        uint32_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= uint32_t(bytes_[offset_ + i]) << (8 * i);
        offset_ += width;
        return value;
    }

    std::span<const uint8_t> bytes_;
    size_t offset_ = 0;
    bool ok_ = true;
};

} // namespace kv::res
