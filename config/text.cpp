// Bounded copies into fixed-capacity texts.
#include "config/text.h"

#include "config/text_blocks.h"

// CompactText::Assign sizes its heap rooms in eights of units: one step of eight is 16 bytes, and
// the longest text takes 256 units, or 512 bytes, the largest block there is.
static_assert(8 * sizeof(WCHAR) == TEXT_BLOCK_STEP &&
                  TEXT_CAPACITY * sizeof(WCHAR) <= TEXT_BLOCK_LARGEST,
              "heap rooms of whole eights of units are text blocks");

#include <cstdint>
#include <cstdlib>
#include <cstring>

// With capacity 0 nothing is written, not even a terminator, because dst then has no unit to hold
// one.
void CopyTextBounded(LPWSTR dst, size_t capacity, LPCWSTR src) {
    if (capacity == 0)
        return;
    size_t n = 0;
    if (src != nullptr) {
        for (; n + 1 < capacity && src[n] != 0; ++n)
            dst[n] = src[n];
    }
    dst[n] = 0;
}

Text256& Text256::operator=(LPCWSTR s) {
    if (s == chars)
        return *this;
    // The addresses are compared as integers because C++ leaves the order of pointers into
    // unrelated arrays unspecified, and s usually points elsewhere.
    uintptr_t start = reinterpret_cast<uintptr_t>(chars);
    uintptr_t source = reinterpret_cast<uintptr_t>(s);
    if (source > start && source < start + sizeof chars) {
        // A suffix of this text: copying forward never overwrites what is
        // still to be read, and reading stops at the end of the buffer.
        size_t offset = static_cast<size_t>(s - chars);
        size_t n = 0;
        // For s at offset 250 at most five units are read, 250 to 254, so the read never passes
        // the buffer even if the terminator is missing.
        for (; n + offset < TEXT_CAPACITY - 1 && s[n] != 0; ++n)
            chars[n] = s[n];
        chars[n] = 0;
        return *this;
    }
    CopyTextBounded(chars, TEXT_CAPACITY, s);
    return *this;
}

int TextLength(const Text256& text) {
    int n = 0;
    while (n < TEXT_CAPACITY - 1 && text.chars[n] != 0)
        ++n;
    return n;
}

// s must not be null. It is never read past its terminator: a shorter s differs there from a
// nonzero unit of the text and ends the loop.
bool TextEquals(const Text256& text, LPCWSTR s) {
    int n = 0;
    for (; n < TEXT_CAPACITY - 1 && text.chars[n] != 0; ++n) {
        if (s[n] != text.chars[n])
            return false;
    }
    return s[n] == 0;
}

const WCHAR* CompactText::Units() const {
    if (room_ == 0)
        return inline_;
    const WCHAR* block;
    // The address lies in the bytes of inline_, which is aligned for WCHAR and not for a pointer,
    // so it is copied out rather than read through a cast.
    std::memcpy(&block, inline_, sizeof block);
    return block;
}

void CompactText::SetHeap(WCHAR* block, int room) {
    std::memcpy(inline_, &block, sizeof block);
    room_ = static_cast<unsigned char>(room);
}

void CompactText::FreeHeap() {
    // The size must be the one the block was taken with, since it selects the free list. Units()
    // needs room_ and inline_ intact, so both are reset only afterwards.
    if (room_ != 0)
        GiveBackTextBlock(const_cast<WCHAR*>(Units()), (room_ + 1u) * sizeof(WCHAR));
    room_ = 0;
    length_ = 0;
    inline_[0] = 0;
}

bool CompactText::Assign(LPCWSTR s, size_t length) {
    if (length > TEXT_CAPACITY - 1)
        length = TEXT_CAPACITY - 1;
    int room = room_ == 0 ? kInlineUnits - 1 : room_;
    if (static_cast<int>(length) > room) {
        // Rounded up to whole eights of units, so that a text that grows a
        // little keeps its block.
        int wanted = static_cast<int>((length + 1 + 7) / 8 * 8) - 1;
        // A text of 20 units gives (20 + 8) / 8 * 8 - 1 = 23, a block of 24 units or 48 bytes.
        if (wanted > TEXT_CAPACITY - 1)
            wanted = TEXT_CAPACITY - 1;
        auto* block = static_cast<WCHAR*>(TakeTextBlock((wanted + 1u) * sizeof(WCHAR)));
        if (block == nullptr) {
            Clear();
            return false;
        }
        FreeHeap();
        SetHeap(block, wanted);
    }
    WCHAR* units = Units();
    // memmove allows s to be a part of this very text; such a part fits the present room, so its
    // block was not given back above. The length test keeps a null s away from memmove.
    if (length > 0)
        std::memmove(units, s, length * sizeof(WCHAR));
    units[length] = 0;
    length_ = static_cast<unsigned char>(length);
    return true;
}

CompactText& CompactText::operator=(LPCWSTR s) {
    size_t length = 0;
    if (s != nullptr) {
        while (length < TEXT_CAPACITY - 1 && s[length] != 0)
            ++length;
    }
    // When no room can be had the text just ends up empty here; a caller that must know calls
    // Assign itself.
    Assign(s, length);
    return *this;
}

CompactText::CompactText(const CompactText& other) {
    Assign(other, other.length_);
}

void CompactText::TakeFrom(CompactText& other) {
    std::memcpy(inline_, other.inline_, sizeof inline_);
    length_ = other.length_;
    room_ = other.room_;
    other.room_ = 0;
    other.length_ = 0;
    other.inline_[0] = 0;
}

CompactText::CompactText(CompactText&& other) noexcept {
    TakeFrom(other);
}

CompactText& CompactText::operator=(const CompactText& other) {
    if (this != &other)
        Assign(other, other.length_);
    return *this;
}

CompactText& CompactText::operator=(CompactText&& other) noexcept {
    if (this != &other) {
        FreeHeap();
        TakeFrom(other);
    }
    return *this;
}

CompactText::~CompactText() {
    FreeHeap();
}
