/*
 * Parses the bytes of an exported registry file into a map from key path to typed values, and puts
 * registry trees and expected texts into forms to compare with it. ReadGenuine decodes UTF-16,
 * cuts the text into lines, joins continued ones and hands each value line to ReadValue, which
 * takes the name with Unquote and leaves the data to ReadDataOf. The first break of the grammar
 * ends the reading, with its line number in the error. KeysOf builds the same map from a tree
 * through Collect, so the two can be compared directly.
 */
#include "tests/platform/device/genuine_reg.h"

#include <cstdio>

#include "win32/device.h"
#include "win32/internal/utf8.h"

namespace kv::test {

namespace {

const std::u16string kHeader = u"Windows Registry Editor Version 5.00";

bool IsLowerHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

// Counts on IsLowerHex having passed c. For 'c' the result is 99 - 97 + 10 = 12.
unsigned HexValue(char16_t c) {
    return c <= u'9' ? c - u'0' : c - u'a' + 10;
}

// Reads "..." at s[*at]; *at ends after the closing quote.
bool Unquote(const std::u16string& s, size_t* at, std::u16string* out) {
    if (*at >= s.size() || s[*at] != u'"')
        return false;
    // *out is appended to and not cleared, so callers pass an empty string. On failure *at stays
    // where it was and *out may hold part of the text.
    for (size_t i = *at + 1; i < s.size(); ++i) {
        if (s[i] == u'"') {
            *at = i + 1;
            return true;
        }
        if (s[i] != u'\\') {
            *out += s[i];
            continue;
        }
        // Steps onto the escaped character, so that an escaped quote does not end the string; a
        // backslash with nothing after it fails.
        if (++i == s.size())
            return false;
        switch (s[i]) {
        case u'\\': *out += u'\\'; break;
        case u'"': *out += u'"'; break;
        case u'n': *out += u'\n'; break;
        case u'r': *out += u'\r'; break;
        default: return false;
        }
    }
    return false;
}

std::vector<BYTE> LittleEndian(const std::u16string& s) {
    std::vector<BYTE> out;
    for (char16_t c : s) {
        out.push_back(static_cast<BYTE>(c));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    return out;
}

// The data after "=": "text", dword:8 digits, hex:xx,xx or hex(t):xx,xx.
bool ReadDataOf(const std::u16string& s, GenuineValue* v) {
    if (!s.empty() && s[0] == u'"') {
        size_t at = 0;
        std::u16string text;
        if (!Unquote(s, &at, &text) || at != s.size())
            return false;
        v->type = REG_SZ;
        // The terminating null belongs to the data: "ab" becomes the six bytes 61 00 62 00 00 00.
        v->data = LittleEndian(text + u'\0');
        return true;
    }
    if (s.rfind(u"dword:", 0) == 0) {
        // Six characters of prefix and exactly eight digits, so leading zeros are required and n
        // cannot overflow.
        if (s.size() != 14)
            return false;
        DWORD n = 0;
        for (size_t i = 6; i < 14; ++i) {
            if (!IsLowerHex(s[i]))
                return false;
            n = n << 4 | HexValue(s[i]);
        }
        v->type = REG_DWORD;
        v->data = {BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)};
        return true;
    }
    size_t at = 0;
    if (s.rfind(u"hex:", 0) == 0) {
        v->type = REG_BINARY;
        at = 4;
    } else if (s.rfind(u"hex(", 0) == 0) {
        size_t close = s.find(u"):");
        // The digits start at 4, so a close of 4 means an empty type and one of 12 leaves eight
        // digits, as many as a DWORD holds. For hex(7):00 close is 5 and the data starts at 7.
        if (close == std::u16string::npos || close == 4 || close > 12)
            return false;
        v->type = 0;
        for (size_t i = 4; i < close; ++i) {
            if (!IsLowerHex(s[i]))
                return false;
            v->type = v->type << 4 | HexValue(s[i]);
        }
        at = close + 2;
    } else {
        return false;
    }
    v->data.clear();
    // An empty list passes and gives empty data. Otherwise pairs and commas alternate, and a comma
    // at the very end is refused.
    while (at < s.size()) {
        if (at + 2 > s.size() || !IsLowerHex(s[at]) || !IsLowerHex(s[at + 1]))
            return false;
        v->data.push_back(static_cast<BYTE>(HexValue(s[at]) << 4 | HexValue(s[at + 1])));
        at += 2;
        if (at == s.size())
            break;
        if (s[at] != u',' || at + 1 == s.size())
            return false;
        ++at;
    }
    return true;
}

// v must come in with an empty name, since "@" leaves it as it is. A quoted empty name is refused,
// which leaves the default value one spelling. *hex is set before the data is checked and counts
// only when the call succeeds.
bool ReadValue(const std::u16string& line, GenuineValue* v, bool* hex) {
    size_t at = 0;
    if (line.rfind(u"@=", 0) == 0)
        at = 1;
    else if (!Unquote(line, &at, &v->name) || v->name.empty())
        return false;
    if (at >= line.size() || line[at] != u'=')
        return false;
    *hex = line.compare(at + 1, 3, u"hex") == 0;
    return ReadDataOf(line.substr(at + 1), v);
}

// Value names are unique in a key, ignoring the case of ASCII letters at least.
bool SameName(const std::u16string& a, const std::u16string& b) {
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

void Collect(const kv::device::RegKey& key, const std::u16string& path, GenuineKeys* out) {
    // Indexing makes the entry even when the key has no values, so a bare key is in the map too.
    std::vector<GenuineValue>& values = (*out)[path];
    for (const kv::device::RegValue& v : key.values)
        values.push_back(GenuineValue{v.name, v.type, v.data});
    for (const auto& sub : key.subkeys)
        Collect(*sub, path + u'\\' + sub->name, out);
}

} // namespace

GenuineFile ReadGenuine(const std::string& bytes) {
    GenuineFile f;
    // Takes a zero-based line and returns a copy of f, with ok still false and the keys read so
    // far.
    auto fail = [&f](size_t line, const std::string& what) {
        f.error = "line " + std::to_string(line + 1) + ": " + what;
        return f;
    };
    if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0 || bytes.size() % 2 != 0)
        return fail(0, "not UTF-16LE with a byte-order mark");
    std::u16string text;
    // The casts to BYTE matter where char is signed: a byte such as E9 would otherwise turn
    // negative and set the high bits of the unit.
    for (size_t i = 2; i < bytes.size(); i += 2)
        text += static_cast<char16_t>(BYTE(bytes[i]) | BYTE(bytes[i + 1]) << 8);

    std::vector<std::u16string> lines;
    for (size_t pos = 0;;) {
        size_t end = text.find(u"\r\n", pos);
        if (end == std::u16string::npos) {
            if (pos != text.size())
                return fail(lines.size(), "the last line has no CR LF");
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        if (lines.back().find_first_of(u"\r\n") != std::u16string::npos)
            return fail(lines.size() - 1, "a CR or LF outside CR LF");
        pos = end + 2;
    }
    if (lines.size() < 2 || lines[0] != kHeader || !lines[1].empty())
        return fail(0, "not the header and a blank line");

    // The values of the key being read, null between keys. The pointer stays good while keys are
    // added because a std::map does not move its elements.
    std::vector<GenuineValue>* key = nullptr;
    for (size_t i = 2; i < lines.size(); ++i) {
        std::u16string line = lines[i];
        if (line.empty()) {
            if (key == nullptr)
                return fail(i, "a blank line that ends no key");
            key = nullptr;
            continue;
        }
        if (line[0] == u'[') {
            if (key != nullptr)
                return fail(i, "a key line without the blank line before it");
            if (line.back() != u']' || line.size() < 3)
                return fail(i, "a key line without its ]");
            std::u16string path = line.substr(1, line.size() - 2);
            if (f.keys.count(path) != 0)
                return fail(i, "a key written twice");
            key = &f.keys[path];
            continue;
        }
        if (key == nullptr)
            return fail(i, "a value outside a key");
        size_t first = i;
        // A first line counts unless its name alone reaches the wrap column.
        size_t widest = line.size();
        size_t prefix =
            line.find(u"):") != std::u16string::npos ? line.find(u"):") : line.find(u':');
        if (prefix != std::u16string::npos && prefix + 1 >= 77)
            widest = 0;
        // Each turn drops the backslash and the two blanks of the next line, so "hex:01,\" and "
        // 02" join to "hex:01,02". The width is taken from the lines as written.
        while (!line.empty() && line.back() == u'\\') {
            if (i + 1 == lines.size() || lines[i + 1].rfind(u"  ", 0) != 0)
                return fail(i, "a continuation without its indented line");
            line.pop_back();
            line += lines[++i].substr(2);
            widest = std::max(widest, lines[i].size());
        }
        GenuineValue v;
        bool hex = false;
        if (!ReadValue(line, &v, &hex))
            return fail(first, "a value line out of the grammar");
        if (hex)
            f.widestHexLine = std::max(f.widestHexLine, widest);
        for (const GenuineValue& other : *key) {
            if (SameName(other.name, v.name))
                return fail(first, "a value written twice");
        }
        key->push_back(std::move(v));
    }
    // Each key needs a blank line after it, the last one too; a file with no keys at all passes.
    if (key != nullptr)
        return fail(lines.size(), "the last key without its blank line");
    f.ok = true;
    return f;
}

GenuineKeys KeysOf(const kv::device::RegTree& tree) {
    GenuineKeys keys;
    for (const auto& root : tree.roots) {
        if (!root->values.empty() || !root->subkeys.empty())
            Collect(*root, root->name, &keys);
    }
    return keys;
}

GenuineKeys WithoutBareParents(const GenuineKeys& keys) {
    GenuineKeys out;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        auto next = std::next(it);
        bool parent = next != keys.end() && next->first.rfind(it->first + u'\\', 0) == 0;
        if (!it->second.empty() || !parent)
            out.insert(*it);
    }
    return out;
}

std::string DeviceRegFile(const std::string& utf8Lines) {
    std::u16string text;
    for (char16_t c : kv::FromUtf8(utf8Lines)) {
        // Expects bare line feeds; a CR LF passed in would come out as CR CR LF.
        if (c == u'\n')
            text += u'\r';
        text += c;
    }
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::string Describe(const GenuineKeys& keys) {
    std::string out;
    for (const auto& [path, values] : keys) {
        out += "[" + kv::ToUtf8(path.c_str()) + "]\n";
        for (const GenuineValue& v : values) {
            out +=
                "  \"" + kv::ToUtf8(v.name.c_str()) + "\" " + std::to_string(v.type) + ":";
            for (BYTE b : v.data) {
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02x", b);
                out += hex;
            }
            out += "\n";
        }
    }
    return out;
}

} // namespace kv::test
