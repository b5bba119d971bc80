// The run-time's UTF-16 string functions.
#include "win32/crt.h"

namespace {

// Lower case of one unit for case-insensitive comparison: ASCII, Latin-1,
// Greek, Cyrillic and the full-width Latin letters.
WCHAR LowerUnit(WCHAR c) {
    struct Range {
        WCHAR first, last;
        int offset;
    };
    // 0x00D7, the multiplication sign, has no lower case and splits the Latin-1 letters in two.
    // The Cyrillic block from 0x0400 lies 80 below its lower case, not 32: 0x0401 becomes 0x0451.
    static const Range kRanges[] = {
        {u'A', u'Z', 32},     {0x00C0, 0x00D6, 32}, {0x00D8, 0x00DE, 32}, {0x0391, 0x03A1, 32},
        {0x03A3, 0x03AB, 32}, {0x0410, 0x042F, 32}, {0x0400, 0x040F, 80}, {0xFF21, 0xFF3A, 32},
    };
    for (const Range& r : kRanges) {
        if (c >= r.first && c <= r.last)
            return static_cast<WCHAR>(c + r.offset);
    }
    return c;
}

int Sign(int difference) {
    return (difference > 0) - (difference < 0);
}

} // namespace

size_t wcslen16(LPCWSTR s) {
    size_t n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

int lstrlenW(LPCWSTR s) {
    return s == nullptr ? 0 : static_cast<int>(wcslen16(s));
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
    // Testing a alone for the end is enough: if b ends first, its 0 differs from *a and stops the
    // loop.
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    // Order is by unit value, not by language: "Z" (0x5A) comes before "a" (0x61).
    return Sign(static_cast<int>(*a) - static_cast<int>(*b));
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
    while (*a != 0 && LowerUnit(*a) == LowerUnit(*b)) {
        ++a;
        ++b;
    }
    return Sign(static_cast<int>(LowerUnit(*a)) - static_cast<int>(LowerUnit(*b)));
}

LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
    LPWSTR out = dst;
    while ((*out++ = *src++) != 0) {
    }
    return dst;
}

// A positive capacity counts the terminator, so at most capacity - 1 units are copied; otherwise
// dst stays untouched.
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int capacity) {
    if (capacity <= 0)
        return dst;
    int i = 0;
    for (; i < capacity - 1 && src[i] != 0; ++i)
        dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

// The capacity is that of the whole buffer, not of the room left: with 6, "abc" and "defg" give
// "abcde".
LPWSTR wcscat16(LPWSTR dst, size_t capacity, LPCWSTR src) {
    if (capacity == 0)
        return dst;
    size_t n = 0;
    while (n < capacity - 1 && dst[n] != 0)
        ++n;
    for (; n < capacity - 1 && *src != 0; ++n)
        dst[n] = *src++;
    dst[n] = 0;
    return dst;
}

LPCWSTR wcschr16(LPCWSTR s, WCHAR c) {
    for (;; ++s) {
        // Compared before the end test, so searching for 0 finds the terminator.
        if (*s == c)
            return s;
        if (*s == 0)
            return nullptr;
    }
}

LPCWSTR wcsrchr16(LPCWSTR s, WCHAR c) {
    LPCWSTR found = nullptr;
    for (;; ++s) {
        if (*s == c)
            found = s;
        if (*s == 0)
            return found;
    }
}
