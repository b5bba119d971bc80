// Shortcut files: text decoding, the count prefix, the quoted or plain target.
#include "platform/image/lnk.h"

#include <algorithm>

#include "platform/image/byte_reader.h"

namespace kv::image {
namespace {

// Turns the bytes of a shortcut into a target and arguments. ParseShortcut picks a decoder from
// the leading bytes, and from there on works on UTF-16 units, so the count before '#' is measured
// in units and not in file bytes. The command is cut by that count first, then at the first line
// end, and only then split at a quote or a blank. Any failure gives nullopt, not a half-filled
// result.
constexpr size_t kCountLimit = 1000000000; // larger counts mean "the rest"

std::u16string Utf16Text(ByteReader& reader) {
    std::u16string text;
    // An odd last byte is left unread: five bytes give two units.
    while (reader.remaining() >= 2)
        text.push_back(char16_t(reader.U16()));
    return text;
}

// UTF-8 when the bytes are well-formed UTF-8, else one character per byte.
std::u16string SingleByteText(std::span<const uint8_t> bytes) {
    std::u16string text;
    size_t i = 0;
    while (i < bytes.size()) {
        uint8_t b = bytes[i];
        // The lead byte tells how many bytes follow: 0xC3 >> 5 is 6, so one. A stray 0x80 fits no
        // pattern and gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || size_t(extra) >= bytes.size() - i)
            break;
        // The mask keeps the lead byte's payload: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        uint32_t code = extra == 0 ? b : b & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            uint8_t c = bytes[i + size_t(k)];
            valid = valid && (c >> 6) == 2;
            code = code << 6 | (c & 0x3F);
        }
        // The smallest code each length may carry; C0 80 decodes to 0, below 0x80, and is refused
        // as overlong.
        static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || code < kMinimum[extra] || code > 0x10FFFF ||
            (code >= 0xD800 && code < 0xE000))
            break;
        // Above the 16-bit range a surrogate pair is needed: 0x1F600 becomes D83D DE00.
        if (code >= 0x10000) {
            text.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
            text.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            text.push_back(char16_t(code));
        }
        i += size_t(extra) + 1;
    }
    // Each break leaves i short of the end, so one bad sequence sends the whole text to the
    // byte-per-character fallback.
    if (i == bytes.size())
        return text;
    text.clear();
    for (uint8_t b : bytes)
        text.push_back(char16_t(b));
    return text;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}
bool IsLineEnd(char16_t c) {
    return c == u'\r' || c == u'\n';
}

} // namespace

std::optional<Shortcut> ParseShortcut(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxShortcutFileBytes)
        return std::nullopt;
    ByteReader reader(bytes);
    std::u16string text;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        reader.Skip(2);
        text = Utf16Text(reader);
    } else if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        text = SingleByteText(bytes.subspan(3));
    } else {
        text = SingleByteText(bytes);
    }

    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    size_t digitsStart = pos;
    size_t count = 0;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9')
        count = std::min(kCountLimit, count * 10 + size_t(text[pos++] - u'0'));
    if (pos == digitsStart || pos >= text.size() || text[pos] != u'#')
        return std::nullopt;
    ++pos;
    // substr clamps, so a count beyond the end takes what is left.
    std::u16string command = text.substr(pos, count);
    size_t end = 0;
    while (end < command.size() && !IsLineEnd(command[end]))
        ++end;
    command.resize(end);

    size_t i = 0;
    while (i < command.size() && IsBlank(command[i]))
        ++i;
    Shortcut shortcut;
    if (i < command.size() && command[i] == u'"') {
        // The search stays inside the counted command; a quote beyond the count does not close the
        // target.
        size_t close = command.find(u'"', i + 1);
        if (close == std::u16string::npos)
            return std::nullopt;
        shortcut.target = command.substr(i + 1, close - i - 1);
        i = close + 1;
    } else {
        size_t start = i;
        while (i < command.size() && !IsBlank(command[i]))
            ++i;
        shortcut.target = command.substr(start, i - start);
    }
    while (i < command.size() && IsBlank(command[i]))
        ++i;
    size_t last = command.size();
    while (last > i && IsBlank(command[last - 1]))
        --last;
    shortcut.arguments = command.substr(i, last - i);
    // Reached by a command of blanks only, or by an empty pair of quotes.
    if (shortcut.target.empty())
        return std::nullopt;
    return shortcut;
}

} // namespace kv::image
