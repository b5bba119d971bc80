// UTF-8 <-> UTF-16 conversion at the host boundary. Unpaired surrogates and
// malformed UTF-8 become U+FFFD.
#include "win32/internal/utf8.h"

namespace kv::device {

// Converts text one code point at a time, from zero-terminated UTF-16 to UTF-8 and from counted
// UTF-8 back to UTF-16. Neither direction reports an error: bad input is replaced and the rest
// still converted. A null pointer gives an empty string, and zero bytes inside UTF-8 input are
// kept as characters.
std::string ToUtf8(LPCWSTR s) {
    std::string out;
    if (s == nullptr)
        return out;
    for (size_t i = 0; s[i] != 0; ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. Reading s[i + 1] stays within
            // the string, as it is at worst the terminator.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string FromUtf8(const std::string& s) {
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = p[i];
        uint32_t c = 0xFFFD;
        size_t len = 1;
        uint32_t min = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            // min is the smallest value that needs this length: C0 80 decodes to 0, below 0x80,
            // and is rejected as overlong.
            len = 2, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, c = b & 0x07, min = 0x10000;
        } else {
            len = 0; // stray continuation or invalid lead byte
        }
        if (len > 1) {
            size_t k = 1;
            for (; k < len && i + k < n && (p[i + k] & 0xC0) == 0x80; ++k)
                c = (c << 6) | (p[i + k] & 0x3F);
            if (k < len || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                c = 0xFFFD;
                // Skips only the bytes that fitted: E2 82 41 gives one U+FFFD, and 41 is then read
                // as "A".
                len = k;
            }
        }
        if (len == 0) {
            c = 0xFFFD;
            // Consuming the bad byte keeps the loop moving.
            len = 1;
        }
        i += len;
        if (c >= 0x10000) {
            // The 20 bits left are split in halves: U+1F600 leaves 0xF600, giving D83D and DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

} // namespace kv::device
