// wsprintfW-style formatting into bounded UTF-16 buffers.
//
// Conversions: %d %i %u %x %X %s %c %%, with the flags '-' (left align) and
// '0' (zero padding), a width (digits or '*'), a precision for %s (at most
// that many units) and the size prefixes 'l' and 'h'. LONG is 32 bits here,
// so %ld takes an int like %d; the prefix "I64" (%I64d, %I64u, %I64x) takes
// a 64-bit number. An unknown conversion is copied as it is.
#include <climits>

#include "win32/crt.h"

namespace {

#define WSPRINTF_CAPACITY 1024

struct BoundedOut {
    LPWSTR buffer;
    size_t capacity; // units, terminator included; at least 1
    size_t length;
    bool cut;

    void Put(WCHAR c) {
        if (length + 1 < capacity)
            buffer[length++] = c;
        else
            cut = true;
    }
    void PutRepeated(WCHAR c, int count) {
        for (int i = 0; i < count; ++i)
            Put(c);
    }
};

struct Conversion {
    bool leftAlign = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1;
};

// Writes body (with an optional sign before it) padded to the field width.
void PutField(BoundedOut& out, const Conversion& conversion, WCHAR sign, LPCWSTR body,
              int bodyLength) {
    int length = bodyLength + (sign != 0 ? 1 : 0);
    int padding = conversion.width > length ? conversion.width - length : 0;
    if (conversion.leftAlign) {
        if (sign != 0)
            out.Put(sign);
        for (int i = 0; i < bodyLength; ++i)
            out.Put(body[i]);
        out.PutRepeated(u' ', padding);
    } else if (conversion.zeroPad) {
        if (sign != 0)
            out.Put(sign);
        out.PutRepeated(u'0', padding);
        for (int i = 0; i < bodyLength; ++i)
            out.Put(body[i]);
    } else {
        out.PutRepeated(u' ', padding);
        if (sign != 0)
            out.Put(sign);
        for (int i = 0; i < bodyLength; ++i)
            out.Put(body[i]);
    }
}

void PutNumber(BoundedOut& out, const Conversion& conversion, uint64_t magnitude, bool negative,
               unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    WCHAR text[24];
    int n = 0;
    do {
        text[n++] = static_cast<WCHAR>(digits[magnitude % base]);
        magnitude /= base;
    } while (magnitude != 0);
    WCHAR body[24];
    for (int i = 0; i < n; ++i)
        body[i] = text[n - 1 - i];
    PutField(out, conversion, negative ? u'-' : 0, body, n);
}

void PutText(BoundedOut& out, Conversion conversion, LPCWSTR s) {
    if (s == nullptr)
        s = u"(null)";
    int length = 0;
    while (s[length] != 0 && (conversion.precision < 0 || length < conversion.precision))
        ++length;
    conversion.zeroPad = false;
    PutField(out, conversion, 0, s, length);
}

int ReadCount(LPCWSTR& p, va_list* args) {
    if (*p == u'*') {
        ++p;
        return va_arg(*args, int);
    }
    int value = 0;
    while (*p >= u'0' && *p <= u'9') {
        if (value < INT_MAX / 10)
            value = value * 10 + (*p - u'0');
        ++p;
    }
    return value;
}

// Formats into out and terminates it; sets out.cut when the text did not fit.
void Format(BoundedOut& out, LPCWSTR format, va_list* args) {
    for (LPCWSTR p = format; *p != 0;) {
        if (*p != u'%') {
            out.Put(*p++);
            continue;
        }
        LPCWSTR start = p++;
        Conversion conversion;
        for (;; ++p) {
            if (*p == u'-')
                conversion.leftAlign = true;
            else if (*p == u'0')
                conversion.zeroPad = true;
            else
                break;
        }
        conversion.width = ReadCount(p, args);
        if (conversion.width < 0) {
            conversion.leftAlign = true;
            conversion.width = conversion.width == INT_MIN ? INT_MAX : -conversion.width;
        }
        if (*p == u'.') {
            ++p;
            conversion.precision = ReadCount(p, args);
        }
        while (*p == u'l' || *p == u'h')
            ++p;
        bool wide = p[0] == u'I' && p[1] == u'6' && p[2] == u'4';
        if (wide)
            p += 3;
        switch (*p) {
        case u'd':
        case u'i': {
            if (wide) {
                long long value = va_arg(*args, long long);
                uint64_t magnitude =
                    value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
                PutNumber(out, conversion, magnitude, value < 0, 10, false);
                break;
            }
            int value = va_arg(*args, int);
            uint32_t magnitude =
                value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
            PutNumber(out, conversion, magnitude, value < 0, 10, false);
            break;
        }
        case u'u':
        case u'x':
        case u'X': {
            uint64_t value = wide ? va_arg(*args, unsigned long long) : va_arg(*args, unsigned);
            PutNumber(out, conversion, value, false, *p == u'u' ? 10 : 16, *p == u'X');
            break;
        }
        case u's': PutText(out, conversion, va_arg(*args, LPCWSTR)); break;
        case u'c': {
            WCHAR c[1] = {static_cast<WCHAR>(va_arg(*args, int))};
            conversion.zeroPad = false;
            PutField(out, conversion, 0, c, 1);
            break;
        }
        case u'%': out.Put(u'%'); break;
        case 0:
            // A lone '%' at the end: copy what was seen.
            for (LPCWSTR q = start; q < p; ++q)
                out.Put(*q);
            continue;
        default: out.Put(*p); break;
        }
        ++p;
    }
    out.buffer[out.length] = 0;
}

} // namespace

int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args) {
    BoundedOut sink{out, WSPRINTF_CAPACITY, 0, false};
    va_list copy;
    va_copy(copy, args);
    Format(sink, format, &copy);
    va_end(copy);
    return static_cast<int>(sink.length);
}

int wsprintfW(LPWSTR out, LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfW(out, format, args);
    va_end(args);
    return n;
}

int swprintf16(LPWSTR out, size_t capacity, LPCWSTR format, ...) {
    if (capacity == 0)
        return -1;
    BoundedOut sink{out, capacity, 0, false};
    va_list args;
    va_start(args, format);
    Format(sink, format, &args);
    va_end(args);
    return sink.cut ? -1 : static_cast<int>(sink.length);
}
