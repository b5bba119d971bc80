// Shortcut files: text decoding, the count prefix, the quoted or plain target.
#include "platform/image/lnk.h"

#include <algorithm>

#include "platform/image/byte_reader.h"
#include "win32/internal/utf8.h"

namespace kv::image {
namespace {

// No text can reach this count, because a shortcut file holds at most 4096 bytes.
constexpr size_t kCountLimit = 1000000000; // larger counts mean "the rest"

// Reads low byte first until fewer than two bytes remain, so an odd last byte is dropped: five
// bytes give two characters.
std::u16string Utf16Text(ByteReader& reader) {
    std::u16string text;
    while (reader.remaining() >= 2)
        text.push_back(char16_t(reader.U16()));
    return text;
}

// UTF-8 when the bytes are well-formed UTF-8, else one character per byte.
std::u16string SingleByteText(std::span<const uint8_t> bytes) {
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (IsUtf8(view))
        return FromUtf8(view);
    // Each byte becomes the code unit of the same value: 0xE9 becomes U+00E9.
    return std::u16string(bytes.begin(), bytes.end());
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
    // A byte-order mark has to go before parsing, since the count may be preceded only by blanks.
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
    // The '#' must touch the last digit, so "5 #abc" is refused.
    if (pos == digitsStart || pos >= text.size() || text[pos] != u'#')
        return std::nullopt;
    ++pos;
    // The count is in UTF-16 units of the decoded text, not bytes of the file. substr stops at the
    // end of the text when the count is larger.
    std::u16string command = text.substr(pos, count);
    // A line end cuts the command even when the count reaches past it.
    size_t end = 0;
    while (end < command.size() && !IsLineEnd(command[end]))
        ++end;
    command.resize(end);

    size_t i = 0;
    while (i < command.size() && IsBlank(command[i]))
        ++i;
    Shortcut shortcut;
    // For "\a b" -n with its quotes, i is 0 and close is 5, so the target is \a b and the
    // arguments are -n.
    if (i < command.size() && command[i] == u'"') {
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
    // Stopping at i leaves empty arguments when only blanks follow the target.
    size_t last = command.size();
    while (last > i && IsBlank(command[last - 1]))
        --last;
    shortcut.arguments = command.substr(i, last - i);
    // A count of zero and an empty pair of quotes both end here.
    if (shortcut.target.empty())
        return std::nullopt;
    return shortcut;
}

} // namespace kv::image
