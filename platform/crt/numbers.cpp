// Decimal conversions of the run-time and of GetDlgItemInt.
#include <cstdint>

#include "win32/crt.h"

namespace {

bool IsSpace(WCHAR c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
bool IsDigit(WCHAR c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

LONG wcstol16(LPCWSTR s, LPCWSTR* end) {
    LPCWSTR p = s;
    while (IsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-')
        negative = *p++ == u'-';
    if (!IsDigit(*p)) {
        if (end != nullptr)
            *end = s;
        return 0;
    }
    // Accumulate in 64 bits, holding at one past the 32-bit range.
    const long long limit = negative ? -static_cast<long long>(INT32_MIN) : INT32_MAX;
    long long value = 0;
    for (; IsDigit(*p); ++p) {
        if (value <= limit)
            value = value * 10 + (*p - u'0');
    }
    if (end != nullptr)
        *end = p;
    if (value > limit)
        value = limit;
    return static_cast<LONG>(negative ? -value : value);
}

LONG _wtol(LPCWSTR s) {
    return wcstol16(s, nullptr);
}

namespace {

// Leading blanks, an optional sign where allowed, then decimal digits up to
// the first other unit. The magnitude must not pass limit; *negative tells
// whether a minus came. False when there are no digits or the number is out
// of range.
bool ParseDlgMagnitude(LPCWSTR s, bool allowSign, uint64_t limit, uint64_t* magnitude,
                       bool* negative) {
    while (*s == u' ' || *s == u'\t')
        ++s;
    *negative = false;
    if (allowSign && (*s == u'+' || *s == u'-'))
        *negative = *s++ == u'-';
    if (!IsDigit(*s))
        return false;
    uint64_t value = 0;
    for (; IsDigit(*s); ++s) {
        value = value * 10u + static_cast<uint64_t>(*s - u'0');
        if (value > limit)
            return false;
    }
    *magnitude = value;
    return true;
}

} // namespace

UINT ParseDlgUnsigned(LPCWSTR s, BOOL* ok) {
    uint64_t magnitude = 0;
    bool negative = false;
    bool parsed = ParseDlgMagnitude(s, false, UINT32_MAX, &magnitude, &negative);
    if (ok != nullptr)
        *ok = parsed ? TRUE : FALSE;
    return parsed ? static_cast<UINT>(magnitude) : 0;
}

UINT ParseDlgSigned(LPCWSTR s, BOOL* ok) {
    uint64_t magnitude = 0;
    bool negative = false;
    // The limit of a minus number is one more than that of a plus number.
    bool parsed = ParseDlgMagnitude(s, true, uint64_t(INT32_MAX) + 1, &magnitude, &negative) &&
                  (negative || magnitude <= uint64_t(INT32_MAX));
    if (ok != nullptr)
        *ok = parsed ? TRUE : FALSE;
    if (!parsed)
        return 0;
    return negative ? static_cast<UINT>(0u - static_cast<uint32_t>(magnitude))
                    : static_cast<UINT>(magnitude);
}
