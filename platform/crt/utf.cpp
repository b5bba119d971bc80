// UTF-8 <-> UTF-16 conversion with one rule for bad input (utf8.h).
#include "win32/internal/utf8.h"

#include <cstdint>

namespace kv {

namespace {

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}
bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// What a lead byte starts: how many bytes follow and the range the second
// byte must lie in, which rules out overlong forms, surrogates and codes
// above U+10FFFF at the first byte that shows them (the lead bytes C0, C1
// and F5 to FF start nothing).
struct Lead {
    unsigned char first, last; // of the lead byte
    int follow;
    unsigned char secondLow, secondHigh;
};
// The narrowed second bytes mark the edges: E0 A0 80 is U+0800, ED 9F BF is U+D7FF, F0 90 80 80 is
// U+10000 and F4 8F BF BF is U+10FFFF.
constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

} // namespace

// Even on failure the outputs are usable: U+FFFD and a length of at least 1, so a caller that adds
// the length keeps moving.
bool DecodeUtf8(std::string_view bytes, char32_t* code, size_t* length) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    *code = 0xFFFD;
    *length = 1;
    if (bytes.empty())
        return false;
    if (p[0] < 0x80) {
        *code = p[0];
        return true;
    }
    const Lead* lead = nullptr;
    for (const Lead& l : kLeads)
        if (p[0] >= l.first && p[0] <= l.last)
            lead = &l;
    if (lead == nullptr)
        return false;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three following
    // bytes.
    char32_t c = p[0] & (0x3F >> lead->follow);
    for (int k = 1; k <= lead->follow; ++k) {
        size_t at = size_t(k);
        // The size test comes first, so a sequence cut off by the end of the input is not read
        // past it.
        bool fits = at < bytes.size() && IsContinuation(p[at]) &&
                    (k > 1 || (p[at] >= lead->secondLow && p[at] <= lead->secondHigh));
        // The byte that does not fit is left for the next call: E2 82 41 gives length 2, and 41
        // then decodes as a letter.
        if (!fits) {
            *length = at; // the piece so far is one ill-formed piece
            return false;
        }
        c = (c << 6) | (p[at] & 0x3F);
    }
    *code = c;
    *length = size_t(lead->follow) + 1;
    return true;
}

// *i must be below text.size(). A lone surrogate is returned unchanged, and the caller decides:
// Quote escapes it, AppendUtf8 replaces it.
char32_t DecodeUtf16(std::u16string_view text, size_t* i) {
    char32_t c = text[*i];
    ++*i;
    if (c >= 0xD800 && c <= 0xDBFF && *i < text.size() && text[*i] >= 0xDC00 &&
        text[*i] <= 0xDFFF) {
        // For D83D DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[*i] - 0xDC00);
        ++*i;
    }
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (IsSurrogate(c) || c > 0x10FFFF)
        c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (IsSurrogate(c) || c > 0x10FFFF)
        c = 0xFFFD;
    if (c >= 0x10000) {
        c -= 0x10000;
        out += char16_t(0xD800 + (c >> 10));
        out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
        out += char16_t(c);
    }
}

// Goes by the returned flag and not by the code, so a properly encoded U+FFFD still counts as
// valid. Empty input is valid too.
bool IsUtf8(std::string_view bytes) {
    char32_t code;
    size_t length;
    for (size_t i = 0; i < bytes.size(); i += length)
        if (!DecodeUtf8(bytes.substr(i), &code, &length))
            return false;
    return true;
}

std::u16string FromUtf8(std::string_view bytes) {
    std::u16string out;
    // Enough for any input: a unit comes from at least one byte, and a surrogate pair from four.
    out.reserve(bytes.size());
    char32_t code;
    size_t length;
    for (size_t i = 0; i < bytes.size(); i += length) {
        // The result can be ignored, because an ill-formed piece already arrives as U+FFFD.
        DecodeUtf8(bytes.substr(i), &code, &length);
        AppendUtf16(out, code);
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    // Exact for ASCII only; other units can take up to three bytes, and the string then grows.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        AppendUtf8(out, DecodeUtf16(text, &i));
    return out;
}

std::string ToUtf8(LPCWSTR text) {
    return text == nullptr ? std::string() : ToUtf8(std::u16string_view(text));
}

} // namespace kv
