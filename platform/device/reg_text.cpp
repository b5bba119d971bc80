// REGEDIT4 text: reading and writing the registry file.
//
// Strings are UTF-8. A REG_SZ value is written as "text" when its bytes are
// exactly a terminated UTF-16 string without CR, LF or unpaired surrogates;
// every other value is written as hex bytes with its type (dword: for a
// four-byte REG_DWORD), so that any value comes back with its exact bytes.
// Value names escape \ and " and write CR and LF as \r and \n.
#include <cstdio>

#include "platform/device/registry_tree.h"
#include "win32/device.h"
#include "win32/internal/device_host.h"

namespace kv::device {

namespace {

// ---- reading ----------------------------------------------------------------

struct Reader {
    const std::string& text;
    size_t pos = 0;
    int lineNumber = 0;
    int startLine = 0; // first physical line of the logical line being read
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// One physical line without its line end; false at the end of the text.
bool NextPhysicalLine(Reader* r, std::string* line) {
    if (r->pos >= r->text.size())
        return false;
    size_t end = r->text.find('\n', r->pos);
    if (end == std::string::npos)
        end = r->text.size();
    *line = r->text.substr(r->pos, end - r->pos);
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    r->pos = end + 1;
    ++r->lineNumber;
    return true;
}

void TrimBlanks(std::string* s) {
    size_t first = 0;
    while (first < s->size() && IsBlank((*s)[first]))
        ++first;
    size_t last = s->size();
    while (last > first && IsBlank((*s)[last - 1]))
        --last;
    *s = s->substr(first, last - first);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool StartsWithNoCase(const std::string& s, size_t at, const char* prefix) {
    for (size_t i = 0; prefix[i] != 0; ++i) {
        char c = at + i < s.size() ? s[at + i] : 0;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        if (c != prefix[i])
            return false;
    }
    return true;
}

// A quoted string starting at line[*at] == '"'; *at ends after the closing quote.
bool ReadQuoted(const std::string& line, size_t* at, std::string* out) {
    size_t i = *at + 1;
    out->clear();
    while (i < line.size()) {
        char c = line[i];
        if (c == '"') {
            *at = i + 1;
            return true;
        }
        if (c == '\\') {
            if (i + 1 >= line.size())
                return false;
            char e = line[i + 1];
            if (e == '\\' || e == '"')
                *out += e;
            else if (e == 'n')
                *out += '\n';
            else if (e == 'r')
                *out += '\r';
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

std::vector<BYTE> Utf16Bytes(const std::u16string& s, bool terminate) {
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
bool ReadHexBytes(const std::string& s, std::vector<BYTE>* out) {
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
        if (s[i] != ',')
            return false;
        ++i;
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        if (i == s.size())
            return true; // a trailing comma
    }
}

bool ReadData(const std::string& s, DWORD* type, std::vector<BYTE>* data) {
    if (!s.empty() && s[0] == '"') {
        size_t at = 0;
        std::string text;
        if (!ReadQuoted(s, &at, &text))
            return false;
        for (size_t i = at; i < s.size(); ++i) {
            if (!IsBlank(s[i]))
                return false;
        }
        *type = REG_SZ;
        *data = Utf16Bytes(FromUtf8(text), true);
        return true;
    }
    if (StartsWithNoCase(s, 0, "dword:")) {
        std::string digits = s.substr(6);
        TrimBlanks(&digits);
        if (digits.empty() || digits.size() > 8)
            return false;
        DWORD value = 0;
        for (char c : digits) {
            if (HexDigit(c) < 0)
                return false;
            value = value * 16 + static_cast<DWORD>(HexDigit(c));
        }
        *type = REG_DWORD;
        *data = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                 static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
        return true;
    }
    if (!StartsWithNoCase(s, 0, "hex"))
        return false;
    size_t i = 3;
    *type = REG_BINARY;
    if (i < s.size() && s[i] == '(') {
        size_t close = s.find(')', i);
        if (close == std::string::npos || close == i + 1 || close - i - 1 > 8)
            return false;
        DWORD value = 0;
        for (size_t k = i + 1; k < close; ++k) {
            if (HexDigit(s[k]) < 0)
                return false;
            value = value * 16 + static_cast<DWORD>(HexDigit(s[k]));
        }
        *type = value;
        i = close + 1;
    }
    if (i >= s.size() || s[i] != ':')
        return false;
    data->clear();
    return ReadHexBytes(s.substr(i + 1), data);
}

// Whether line is a value line with hex data, which may go on over lines
// ending in a backslash.
bool ContinuesHex(const std::string& line) {
    if (line.empty() || line.back() != '\\')
        return false;
    size_t at = 0;
    std::string name;
    if (line[0] == '@')
        at = 1;
    else if (line[0] != '"' || !ReadQuoted(line, &at, &name))
        return false;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at >= line.size() || line[at] != '=')
        return false;
    ++at;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    return StartsWithNoCase(line, at, "hex");
}

bool RootIndex(const std::string& name, int* index) {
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

bool ReadKeyLine(const std::string& line, RegTree* tree, RegKey** current) {
    size_t close = line.rfind(']');
    if (close == std::string::npos || close < 2 || line[1] == '-')
        return false;
    for (size_t i = close + 1; i < line.size(); ++i) {
        if (!IsBlank(line[i]))
            return false;
    }
    std::string path = line.substr(1, close - 1);
    size_t cut = path.find('\\');
    int root = 0;
    if (!RootIndex(path.substr(0, cut), &root))
        return false;
    RegKey* key = tree->roots[root].get();
    while (cut != std::string::npos) {
        size_t next = path.find('\\', cut + 1);
        std::string part = path.substr(cut + 1, next == std::string::npos ? next : next - cut - 1);
        if (part.find('\0') != std::string::npos)
            return false;
        if (!part.empty())
            key = AddSubkey(key, FromUtf8(part));
        cut = next;
    }
    *current = key;
    return true;
}

bool ReadValueLine(const std::string& line, RegKey* current) {
    std::u16string name;
    size_t at = 0;
    if (line[0] == '@') {
        at = 1;
    } else {
        std::string text;
        if (!ReadQuoted(line, &at, &text))
            return false;
        name = FromUtf8(text);
        if (name.empty() || name.find(u'\0') != std::u16string::npos)
            return false; // "" is not a name (the default value is @), nor one with a NUL
    }
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at >= line.size() || line[at] != '=')
        return false;
    ++at;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadData(line.substr(at), &type, &data))
        return false;
    SetValue(current, name, type, std::move(data));
    return true;
}

// ---- writing ----------------------------------------------------------------

void AppendEscaped(std::string* out, const std::u16string& s) {
    for (char c : ToUtf8(s.c_str())) {
        if (c == '\\' || c == '"') {
            *out += '\\';
            *out += c;
        } else if (c == '\n') {
            *out += "\\n";
        } else if (c == '\r') {
            *out += "\\r";
        } else {
            *out += c;
        }
    }
}

// The UTF-16 text of a REG_SZ value that "..." can hold exactly, if any.
bool PlainString(const std::vector<BYTE>& data, std::u16string* text) {
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    size_t units = data.size() / 2;
    text->clear();
    for (size_t i = 0; i < units; ++i) {
        char16_t c = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        bool last = i + 1 == units;
        if ((c == 0) != last || c == u'\r' || c == u'\n')
            return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            char16_t next =
                i + 1 < units ? static_cast<char16_t>(data[2 * i + 2] | (data[2 * i + 3] << 8)) : 0;
            if (next < 0xDC00 || next > 0xDFFF)
                return false;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            char16_t prev = i > 0 ? (*text)[i - 1] : 0;
            if (prev < 0xD800 || prev > 0xDBFF)
                return false;
        }
        if (!last)
            *text += c;
    }
    return true;
}

void AppendHex(std::string* out, const std::vector<BYTE>& data, size_t column) {
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < data.size(); ++i) {
        if (i > 0) {
            *out += ',';
            ++column;
            if (column >= 76) {
                *out += "\\\n  ";
                column = 2;
            }
        }
        *out += kDigits[data[i] >> 4];
        *out += kDigits[data[i] & 0xF];
        column += 2;
    }
}

void AppendValue(std::string* out, const RegValue& value) {
    size_t lineStart = out->size();
    if (value.name.empty()) {
        *out += '@';
    } else {
        *out += '"';
        AppendEscaped(out, value.name);
        *out += '"';
    }
    *out += '=';
    std::u16string text;
    if (value.type == REG_SZ && PlainString(value.data, &text)) {
        *out += '"';
        AppendEscaped(out, text);
        *out += '"';
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        char digits[16];
        DWORD v = static_cast<DWORD>(value.data[0]) | (static_cast<DWORD>(value.data[1]) << 8) |
                  (static_cast<DWORD>(value.data[2]) << 16) |
                  (static_cast<DWORD>(value.data[3]) << 24);
        std::snprintf(digits, sizeof digits, "dword:%08x", static_cast<unsigned>(v));
        *out += digits;
    } else {
        if (value.type == REG_BINARY) {
            *out += "hex:";
        } else {
            char prefix[24];
            std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
            *out += prefix;
        }
        AppendHex(out, value.data, out->size() - lineStart);
    }
    *out += '\n';
}

void AppendKey(std::string* out, const std::string& path, const RegKey& key) {
    *out += '[';
    *out += path;
    *out += "]\n";
    for (const RegValue& value : key.values)
        AppendValue(out, value);
    *out += '\n';
    for (const std::shared_ptr<RegKey>& sub : key.subkeys)
        AppendKey(out, path + "\\" + ToUtf8(sub->name.c_str()), *sub);
}

} // namespace

bool ParseRegText(const std::string& text, RegTree* tree, std::string* error) {
    ResetTree(tree);
    Reader r{text};
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        r.pos = 3;
    std::string line;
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
        TrimBlanks(&line);
        if (ContinuesHex(line)) {
            std::string next;
            while (!line.empty() && line.back() == '\\' && NextPhysicalLine(&r, &next)) {
                line.pop_back();
                TrimBlanks(&next);
                line += next;
            }
        }
        if (line.empty() || line[0] == ';')
            continue;
        if (!header) {
            if (line != "REGEDIT4" && line != "Windows Registry Editor Version 5.00")
                return fail("not a REGEDIT4 file");
            header = true;
            continue;
        }
        if (line[0] == '[') {
            if (!ReadKeyLine(line, tree, &current))
                return fail("bad key line");
            continue;
        }
        if (current == nullptr)
            return fail("value outside a key");
        if (!ReadValueLine(line, current))
            return fail("bad value line");
    }
    if (!header)
        return fail("not a REGEDIT4 file");
    return true;
}

std::string FormatRegText(const RegTree& tree) {
    std::string out = "REGEDIT4\n\n";
    for (int i = 0; i < kRootCount; ++i) {
        const RegKey& root = *tree.roots[i];
        if (!root.values.empty()) {
            out += '[';
            out += kRootNames[i];
            out += "]\n";
            for (const RegValue& value : root.values)
                AppendValue(&out, value);
            out += '\n';
        }
        for (const std::shared_ptr<RegKey>& sub : root.subkeys)
            AppendKey(&out, std::string(kRootNames[i]) + "\\" + ToUtf8(sub->name.c_str()), *sub);
    }
    return out;
}

} // namespace kv::device
