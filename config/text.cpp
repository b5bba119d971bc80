// Bounded copies into fixed-capacity texts.
#include "config/text.h"

#include <cstdint>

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
    uintptr_t start = reinterpret_cast<uintptr_t>(chars);
    uintptr_t source = reinterpret_cast<uintptr_t>(s);
    if (source > start && source < start + sizeof chars) {
        // A suffix of this text: copying forward never overwrites what is
        // still to be read, and reading stops at the end of the buffer.
        size_t offset = static_cast<size_t>(s - chars);
        size_t n = 0;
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

bool TextEquals(const Text256& text, LPCWSTR s) {
    int n = 0;
    for (; n < TEXT_CAPACITY - 1 && text.chars[n] != 0; ++n) {
        if (s[n] != text.chars[n])
            return false;
    }
    return s[n] == 0;
}
