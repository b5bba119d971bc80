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

UINT ParseDlgUnsigned(LPCWSTR s, BOOL* ok) {
    while (*s == u' ' || *s == u'\t')
        ++s;
    if (!IsDigit(*s)) {
        if (ok != nullptr)
            *ok = FALSE;
        return 0;
    }
    uint32_t value = 0;
    for (; IsDigit(*s); ++s)
        value = value * 10u + static_cast<uint32_t>(*s - u'0');
    if (ok != nullptr)
        *ok = TRUE;
    return value;
}
