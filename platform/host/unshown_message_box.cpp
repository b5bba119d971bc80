#include "platform/host/unshown_message_box.h"

#include <cstdio>

#include "platform/host/options.h"

namespace kv::host {

namespace {

// Appends s as UTF-8 to line (at most size - 1 bytes, whole characters
// only); CR, LF and tabs become spaces. Returns the new length.
size_t AppendUtf8(char* line, size_t used, size_t size, LPCWSTR s) {
    for (size_t i = 0; s && s[i] != 0; ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone half of a pair
        }
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
        char bytes[4];
        size_t n = 0;
        if (c < 0x80) {
            bytes[n++] = char(c);
        } else if (c < 0x800) {
            bytes[n++] = char(0xC0 | (c >> 6));
            bytes[n++] = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes[n++] = char(0xE0 | (c >> 12));
            bytes[n++] = char(0x80 | ((c >> 6) & 0x3F));
            bytes[n++] = char(0x80 | (c & 0x3F));
        } else {
            bytes[n++] = char(0xF0 | (c >> 18));
            bytes[n++] = char(0x80 | ((c >> 12) & 0x3F));
            bytes[n++] = char(0x80 | ((c >> 6) & 0x3F));
            bytes[n++] = char(0x80 | (c & 0x3F));
        }
        if (used + n >= size)
            break;
        for (size_t k = 0; k < n; ++k)
            line[used++] = bytes[k];
    }
    line[used] = 0;
    return used;
}

} // namespace

void WriteUnshownMessageBox(LPCWSTR caption, LPCWSTR text) {
    // A box's text is at most a few hundred characters; longer is cut.
    static char line[4096];
    size_t used = AppendUtf8(line, 0, sizeof line, caption);
    used = AppendUtf8(line, used, sizeof line, u": ");
    AppendUtf8(line, used, sizeof line, text);
    std::fprintf(stderr, "%s: %s\n", ProgramName(), line);
}

} // namespace kv::host
