#include "platform/host/unshown_message_box.h"

#include <cstdio>

#include "platform/host/options.h"
#include "win32/internal/utf8.h"

namespace kv::host {

namespace {

// Appends s as UTF-8 to line (at most size - 1 bytes, whole characters
// only); CR, LF and tabs become spaces. Returns the new length.
size_t AppendText(char* line, size_t used, size_t size, LPCWSTR s) {
    std::u16string_view text(s ? s : u"");
    std::string bytes;
    for (size_t i = 0; i < text.size();) {
        char32_t c = DecodeUtf16(text, &i);
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
        bytes.clear();
        AppendUtf8(bytes, c);
        if (used + bytes.size() >= size)
            break;
        for (char b : bytes)
            line[used++] = b;
    }
    line[used] = 0;
    return used;
}

} // namespace

void WriteUnshownMessageBox(LPCWSTR caption, LPCWSTR text) {
    // A box's text is at most a few hundred characters; longer is cut.
    static char line[4096];
    size_t used = AppendText(line, 0, sizeof line, caption);
    used = AppendText(line, used, sizeof line, u": ");
    AppendText(line, used, sizeof line, text);
    std::fprintf(stderr, "%s: %s\n", ProgramName(), line);
}

} // namespace kv::host
