// Bounded copies into fixed-capacity texts.
#include "config/text.h"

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
    // s may point into this text (a suffix of it): copy through a buffer.
    WCHAR copy[TEXT_CAPACITY];
    CopyTextBounded(copy, TEXT_CAPACITY, s);
    CopyTextBounded(chars, TEXT_CAPACITY, copy);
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
