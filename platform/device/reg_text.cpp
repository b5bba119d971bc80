// The registry file in regedit's genuine forms.
//
// Reading takes the encoding from the bytes and the form of the data from
// the header line:
//
//   bytes begin with    header         text
//   FF FE               either         UTF-16LE
//   EF BB BF            either         UTF-8
//   anything else       REGEDIT4       code page 1252, except this program's
//                                      earlier form (LF line ends only, valid
//                                      UTF-8): UTF-8
//                       Version 5.00   UTF-8 when valid, else code page 1252
//
// Under "REGEDIT4" the data of hex(2) and hex(7) values are 8-bit strings
// (code page 1252), stored as UTF-16 values; the earlier form wrote them as
// UTF-16 bytes, as "Windows Registry Editor Version 5.00" does.
//
// Writing is "Windows Registry Editor Version 5.00" as regedit exports it:
// UTF-16LE with its byte-order mark, CR LF, every key written (empty ones
// too), "@" for default values, hex lines wrapped before 80 columns. A
// REG_SZ value is written as "text" when its bytes are exactly a terminated
// UTF-16 string without CR or LF; a four-byte REG_DWORD as dword:; every
// other value as hex bytes with its type, so any value comes back with its
// exact bytes. Value names escape \ and " and write CR and LF as \r and \n.
#include <cstdio>

#include "platform/device/registry_tree.h"
#include "win32/device.h"
#include "win32/internal/utf8.h"

namespace kv::device {

namespace {

using Text = std::u16string;

const char16_t kRegedit4[] = u"REGEDIT4";
const char16_t kVersion5[] = u"Windows Registry Editor Version 5.00";

// ---- bytes to text ----------------------------------------------------------

// Code page 1252 at 0x80..0x9F; the five unassigned bytes map to the C1
// controls of the same value, as Windows converts them.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t FromCp1252(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
}

Text Cp1252Text(const std::string& bytes, size_t from) {
    Text text;
    text.reserve(bytes.size() - from);
    for (size_t i = from; i < bytes.size(); ++i)
        text += FromCp1252(static_cast<unsigned char>(bytes[i]));
    return text;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

Text Trimmed(const Text& s) {
    size_t first = 0;
    while (first < s.size() && IsBlank(s[first]))
        ++first;
    size_t last = s.size();
    while (last > first && IsBlank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

// The header of text: its first line that is neither blank nor a comment.
Text HeaderOf(const Text& text) {
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find(u'\n', pos);
        if (end == Text::npos)
            end = text.size();
        Text line = Trimmed(text.substr(pos, end - pos));
        if (!line.empty() && line.back() == u'\r')
            line = Trimmed(line.substr(0, line.size() - 1));
        if (!line.empty() && line[0] != u';')
            return line;
        pos = end + 1;
    }
    return Text();
}

// The text of the file's bytes, and whether hex(2) and hex(7) data are
// 8-bit strings. False when the bytes cannot be text of their encoding.
bool DecodeFile(const std::string& bytes, Text* text, bool* narrowStrings, std::string* error) {
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
        if (bytes.size() % 2 != 0) {
            *error = "an odd number of bytes in a UTF-16 file";
            return false;
        }
        text->clear();
        text->reserve(bytes.size() / 2);
        for (size_t i = 2; i < bytes.size(); i += 2)
            *text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
        *narrowStrings = HeaderOf(*text) == kRegedit4;
        return true;
    }
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        if (!IsUtf8(std::string_view(bytes).substr(3))) {
            *error = "not UTF-8 after a UTF-8 byte-order mark";
            return false;
        }
        *text = FromUtf8(bytes.substr(3));
        *narrowStrings = HeaderOf(*text) == kRegedit4;
        return true;
    }
    // ASCII is alike in both 8-bit encodings, so either shows the header.
    *text = Cp1252Text(bytes, 0);
    Text header = HeaderOf(*text);
    bool utf8 = IsUtf8(bytes);
    bool earlierForm = header == kRegedit4 && utf8 && bytes.find('\r') == std::string::npos;
    if (earlierForm || (header == kVersion5 && utf8))
        *text = FromUtf8(bytes);
    *narrowStrings = header == kRegedit4 && !earlierForm;
    return true;
}

// ---- reading ----------------------------------------------------------------

struct Reader {
    const Text& text;
    size_t pos = 0;
    int lineNumber = 0;
    int startLine = 0; // first physical line of the logical line being read
};

// One physical line without its line end; false at the end of the text.
bool NextPhysicalLine(Reader* r, Text* line) {
    if (r->pos >= r->text.size())
        return false;
    size_t end = r->text.find(u'\n', r->pos);
    if (end == Text::npos)
        end = r->text.size();
    *line = r->text.substr(r->pos, end - r->pos);
    if (!line->empty() && line->back() == u'\r')
        line->pop_back();
    r->pos = end + 1;
    ++r->lineNumber;
    return true;
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool StartsWithNoCase(const Text& s, size_t at, const char* prefix) {
    for (size_t i = 0; prefix[i] != 0; ++i) {
        char16_t c = at + i < s.size() ? s[at + i] : 0;
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        if (c != static_cast<char16_t>(prefix[i]))
            return false;
    }
    return true;
}

// A quoted string starting at line[*at] == '"'; *at ends after the closing quote.
bool ReadQuoted(const Text& line, size_t* at, Text* out) {
    size_t i = *at + 1;
    out->clear();
    while (i < line.size()) {
        char16_t c = line[i];
        if (c == u'"') {
            *at = i + 1;
            return true;
        }
        if (c == u'\\') {
            if (i + 1 >= line.size())
                return false;
            char16_t e = line[i + 1];
            if (e == u'\\' || e == u'"')
                *out += e;
            else if (e == u'n')
                *out += u'\n';
            else if (e == u'r')
                *out += u'\r';
            else
                return false;
            i += 2;
            continue;
        }
        *out += c;
        ++i;
    }
    return false;
}

std::vector<BYTE> Utf16Bytes(const Text& s, bool terminate) {
    std::vector<BYTE> bytes;
    bytes.reserve((s.size() + 1) * 2);
    for (char16_t c : s) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    if (terminate) {
        bytes.push_back(0);
        bytes.push_back(0);
    }
    return bytes;
}

// Comma-separated hex bytes (blanks allowed around them); empty is no bytes.
bool ReadHexBytes(const Text& s, std::vector<BYTE>* out) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    if (i == s.size())
        return true;
    for (;;) {
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        int value = 0;
        int digits = 0;
        while (i < s.size() && HexDigit(s[i]) >= 0 && digits < 2) {
            value = value * 16 + HexDigit(s[i]);
            ++digits;
            ++i;
        }
        if (digits == 0)
            return false;
        out->push_back(static_cast<BYTE>(value));
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        if (i == s.size())
            return true;
        if (s[i] != u',')
            return false;
        ++i;
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        if (i == s.size())
            return true; // a trailing comma
    }
}

// A hex number of one to eight digits.
bool ReadHexNumber(const Text& digits, DWORD* value) {
    if (digits.empty() || digits.size() > 8)
        return false;
    *value = 0;
    for (char16_t c : digits) {
        if (HexDigit(c) < 0)
            return false;
        *value = *value * 16 + static_cast<DWORD>(HexDigit(c));
    }
    return true;
}

bool ReadData(const Text& s, bool narrowStrings, DWORD* type, std::vector<BYTE>* data) {
    if (!s.empty() && s[0] == u'"') {
        size_t at = 0;
        Text text;
        if (!ReadQuoted(s, &at, &text))
            return false;
        for (size_t i = at; i < s.size(); ++i) {
            if (!IsBlank(s[i]))
                return false;
        }
        *type = REG_SZ;
        *data = Utf16Bytes(text, true);
        return true;
    }
    if (StartsWithNoCase(s, 0, "dword:")) {
        DWORD value = 0;
        if (!ReadHexNumber(Trimmed(s.substr(6)), &value))
            return false;
        *type = REG_DWORD;
        *data = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                 static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
        return true;
    }
    if (!StartsWithNoCase(s, 0, "hex"))
        return false;
    size_t i = 3;
    *type = REG_BINARY;
    if (i < s.size() && s[i] == u'(') {
        size_t close = s.find(u')', i);
        if (close == Text::npos || !ReadHexNumber(s.substr(i + 1, close - i - 1), type))
            return false;
        i = close + 1;
    }
    if (i >= s.size() || s[i] != u':')
        return false;
    data->clear();
    if (!ReadHexBytes(s.substr(i + 1), data))
        return false;
    if (narrowStrings && (*type == REG_EXPAND_SZ || *type == REG_MULTI_SZ)) {
        Text wide;
        for (BYTE b : *data)
            wide += FromCp1252(b);
        *data = Utf16Bytes(wide, false);
    }
    return true;
}

// Whether line is a value line with hex data, which may go on over lines
// ending in a backslash.
bool ContinuesHex(const Text& line) {
    if (line.empty() || line.back() != u'\\')
        return false;
    size_t at = 0;
    Text name;
    if (line[0] == u'@')
        at = 1;
    else if (line[0] != u'"' || !ReadQuoted(line, &at, &name))
        return false;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at >= line.size() || line[at] != u'=')
        return false;
    ++at;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    return StartsWithNoCase(line, at, "hex");
}

bool RootIndex(const Text& name, int* index) {
    static const struct {
        const char* name;
        int index;
    } kRoots[] = {{"hkey_classes_root", 0},  {"hkcr", 0}, {"hkey_current_user", 1}, {"hkcu", 1},
                  {"hkey_local_machine", 2}, {"hklm", 2}, {"hkey_users", 3},        {"hku", 3}};
    for (const auto& root : kRoots) {
        if (name.size() == std::char_traits<char>::length(root.name) &&
            StartsWithNoCase(name, 0, root.name)) {
            *index = root.index;
            return true;
        }
    }
    return false;
}

// What is wrong with a line, or null when it was read.
using LineError = const char*;
const LineError kBadKeyLine = "bad key line";
const LineError kBadValueLine = "bad value line";

LineError ReadKeyLine(const Text& line, RegTree* tree, RegKey** current) {
    size_t close = line.rfind(u']');
    if (close == Text::npos || close < 2 || line[1] == u'-')
        return kBadKeyLine;
    for (size_t i = close + 1; i < line.size(); ++i) {
        if (!IsBlank(line[i]))
            return kBadKeyLine;
    }
    Text path = line.substr(1, close - 1);
    size_t cut = path.find(u'\\');
    int root = 0;
    if (!RootIndex(path.substr(0, cut), &root))
        return kBadKeyLine;
    RegKey* key = tree->roots[root].get();
    size_t depth = 0;
    while (cut != Text::npos) {
        size_t next = path.find(u'\\', cut + 1);
        Text part = path.substr(cut + 1, next == Text::npos ? next : next - cut - 1);
        cut = next;
        if (part.empty())
            continue;
        if (part.find(u'\0') != Text::npos)
            return kBadKeyLine;
        if (part.size() > kMaxKeyName)
            return "a key name longer than 255 characters";
        if (++depth > kMaxKeyDepth)
            return "keys nested deeper than 512 levels";
        key = AddSubkey(key, part);
    }
    *current = key;
    return nullptr;
}

LineError ReadValueLine(const Text& line, bool narrowStrings, RegKey* current) {
    Text name;
    size_t at = 0;
    if (line[0] == u'@') {
        at = 1;
    } else {
        if (!ReadQuoted(line, &at, &name))
            return kBadValueLine;
        if (name.empty() || name.find(u'\0') != Text::npos)
            return kBadValueLine; // "" is not a name (the default value is @), nor one with a NUL
        if (name.size() > kMaxValueName)
            return "a value name longer than 16383 characters";
    }
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at >= line.size() || line[at] != u'=')
        return kBadValueLine;
    ++at;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadData(line.substr(at), narrowStrings, &type, &data))
        return kBadValueLine;
    SetValue(current, name, type, std::move(data));
    return nullptr;
}

// ---- writing ----------------------------------------------------------------

// Hex data is wrapped once a line reaches this many columns (with the
// backslash that ends it, at most 80), as regedit does.
constexpr size_t kHexWrapColumn = 77;

void AppendAscii(Text* out, const char* s) {
    while (*s != 0)
        *out += static_cast<char16_t>(*s++);
}

void AppendEscaped(Text* out, const Text& s) {
    for (char16_t c : s) {
        if (c == u'\\' || c == u'"') {
            *out += u'\\';
            *out += c;
        } else if (c == u'\n') {
            *out += u"\\n";
        } else if (c == u'\r') {
            *out += u"\\r";
        } else {
            *out += c;
        }
    }
}

// The UTF-16 text of a REG_SZ value that "..." can hold exactly, if any.
bool PlainString(const std::vector<BYTE>& data, Text* text) {
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    size_t units = data.size() / 2;
    text->clear();
    for (size_t i = 0; i < units; ++i) {
        char16_t c = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        bool last = i + 1 == units;
        if ((c == 0) != last || c == u'\r' || c == u'\n')
            return false;
        if (!last)
            *text += c;
    }
    return true;
}

// Hex bytes after a line's first `column` characters.
void AppendHex(Text* out, const std::vector<BYTE>& data, size_t column) {
    static const char16_t kDigits[] = u"0123456789abcdef";
    for (size_t i = 0; i < data.size(); ++i) {
        *out += kDigits[data[i] >> 4];
        *out += kDigits[data[i] & 0xF];
        if (i + 1 == data.size())
            break;
        *out += u',';
        column += 3;
        if (column >= kHexWrapColumn) {
            *out += u"\\\r\n  ";
            column = 2;
        }
    }
}

void AppendValue(Text* out, const RegValue& value) {
    size_t lineStart = out->size();
    if (value.name.empty()) {
        *out += u'@';
    } else {
        *out += u'"';
        AppendEscaped(out, value.name);
        *out += u'"';
    }
    *out += u'=';
    Text text;
    if (value.type == REG_SZ && PlainString(value.data, &text)) {
        *out += u'"';
        AppendEscaped(out, text);
        *out += u'"';
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        char digits[16];
        DWORD v = static_cast<DWORD>(value.data[0]) | (static_cast<DWORD>(value.data[1]) << 8) |
                  (static_cast<DWORD>(value.data[2]) << 16) |
                  (static_cast<DWORD>(value.data[3]) << 24);
        std::snprintf(digits, sizeof digits, "dword:%08x", static_cast<unsigned>(v));
        AppendAscii(out, digits);
    } else {
        char prefix[24] = "hex:";
        if (value.type != REG_BINARY)
            std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
        AppendAscii(out, prefix);
        AppendHex(out, value.data, out->size() - lineStart);
    }
    *out += u"\r\n";
}

void AppendKey(Text* out, const Text& path, const RegKey& key) {
    *out += u'[';
    *out += path;
    *out += u"]\r\n";
    for (const RegValue& value : key.values)
        AppendValue(out, value);
    *out += u"\r\n";
}

// A root key and all below it, each key before its subkeys; the path grows
// and shrinks in one buffer as the walk goes down and up.
void AppendTree(Text* out, const RegKey& root) {
    struct Level {
        const RegKey* key;
        size_t next;       // the subkey to write next
        size_t pathLength; // of the key's own path
    };
    Text path = root.name;
    AppendKey(out, path, root);
    std::vector<Level> levels{{&root, 0, path.size()}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.key->subkeys.size()) {
            levels.pop_back();
            continue;
        }
        const RegKey& sub = *level.key->subkeys[level.next++];
        path.resize(level.pathLength);
        path += u'\\';
        path += sub.name;
        AppendKey(out, path, sub);
        levels.push_back({&sub, 0, path.size()});
    }
}

} // namespace

bool ParseRegText(std::string bytes, RegTree* tree, std::string* error) {
    ResetTree(tree);
    Text text;
    bool narrowStrings = false;
    if (!DecodeFile(bytes, &text, &narrowStrings, error))
        return false;
    std::string().swap(bytes);
    Reader r{text};
    Text line;
    bool header = false;
    RegKey* current = nullptr;
    auto fail = [&](const char* what) {
        char message[96];
        std::snprintf(message, sizeof message, "line %d: %s", r.startLine, what);
        *error = message;
        return false;
    };
    while (NextPhysicalLine(&r, &line)) {
        r.startLine = r.lineNumber;
        line = Trimmed(line);
        if (ContinuesHex(line)) {
            Text next;
            while (!line.empty() && line.back() == u'\\' && NextPhysicalLine(&r, &next)) {
                line.pop_back();
                line += Trimmed(next);
            }
        }
        if (line.empty() || line[0] == u';')
            continue;
        if (!header) {
            if (line != kRegedit4 && line != kVersion5)
                return fail("not a registry file");
            header = true;
            continue;
        }
        if (line[0] == u'[') {
            if (LineError bad = ReadKeyLine(line, tree, &current))
                return fail(bad);
            continue;
        }
        if (current == nullptr)
            return fail("value outside a key");
        if (LineError bad = ReadValueLine(line, narrowStrings, current))
            return fail(bad);
    }
    if (!header)
        return fail("not a registry file");
    return true;
}

std::string FormatRegText(const RegTree& tree) {
    Text text = kVersion5;
    text += u"\r\n\r\n";
    for (int i = 0; i < kRootCount; ++i) {
        const RegKey& root = *tree.roots[i];
        if (!root.values.empty() || !root.subkeys.empty())
            AppendTree(&text, root);
    }
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + 2 * text.size());
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

} // namespace kv::device
