// A list view cell: its text, or the mark that the parent supplies the text
// (LPSTR_TEXTCALLBACKW). Texts keep at most 255 units, as many as a list
// hands out; up to seven live in the cell itself and longer ones in a heap
// block of their own, so that a list of many rows holds little more than
// its texts.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace kv::controls {

class ListCell {
  public:
    static constexpr size_t kMaxUnits = 255;

    // A callback cell: every column past column 0 that was never set.
    ListCell() = default;
    // A cell holding text, cut to kMaxUnits units.
    explicit ListCell(std::u16string_view text) : flags_(0) {
        if (text.size() > static_cast<size_t>(kInlineUnits)) {
            SetLong(text);
            return;
        }
        if (!text.empty()) // an empty view may have no data
            std::memcpy(units_, text.data(), text.size() * sizeof(char16_t));
        length_ = static_cast<unsigned char>(text.size());
    }
    ListCell(const ListCell& other);
    ListCell(ListCell&& other) noexcept { TakeFrom(other); }
    ListCell& operator=(const ListCell& other);
    ListCell& operator=(ListCell&& other) noexcept {
        if (this != &other) {
            Free();
            TakeFrom(other);
        }
        return *this;
    }
    ~ListCell() { Free(); }

    // Heap bytes a cell of text takes (none for up to kInlineUnits units).
    static size_t HeapBytes(std::u16string_view text) {
        if (text.size() <= static_cast<size_t>(kInlineUnits))
            return 0;
        return (text.size() < kMaxUnits ? text.size() : kMaxUnits) * sizeof(char16_t);
    }

    bool Callback() const { return (flags_ & kCallback) != 0; }
    // The text; empty for a callback cell.
    std::u16string_view View() const { return {Units(), length_}; }
    std::u16string Text() const { return std::u16string(View()); }

  private:
    static constexpr int kInlineUnits = 7;
    static constexpr unsigned char kCallback = 1;
    static constexpr unsigned char kHeap = 2;

    const char16_t* Units() const {
        if (!(flags_ & kHeap))
            return units_;
        const char16_t* block;
        std::memcpy(&block, units_, sizeof block);
        return block;
    }
    void TakeFrom(ListCell& other) {
        std::memcpy(units_, other.units_, sizeof units_);
        length_ = other.length_;
        flags_ = other.flags_;
        other.flags_ = kCallback;
        other.length_ = 0;
    }
    void Free() {
        if (flags_ & kHeap)
            FreeHeap();
        flags_ = kCallback;
        length_ = 0;
    }
    void FreeHeap();
    // Text of more than kInlineUnits units, in a heap block of its own.
    void SetLong(std::u16string_view text);

    // The units, or (with kHeap) the address of the heap block.
    char16_t units_[kInlineUnits] = {};
    unsigned char length_ = 0;
    unsigned char flags_ = kCallback;
};

} // namespace kv::controls
