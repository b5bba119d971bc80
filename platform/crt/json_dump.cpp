// JSON helpers of the headless driver's state dump.
#include <cstdio>

#include "win32/crt.h"
#include "win32/internal/dump.h"
#include "win32/internal/utf8.h"

namespace kv {

namespace {

void AppendEscape(std::string& out, unsigned unit) {
    // The longest text is a backslash, a u, four hex digits and the terminator, seven bytes in
    // all, since Quote and add pass nothing above 0xDFFF.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", unit);
    out += escape;
}

std::string Quote(const char16_t* s, size_t length) {
    std::string out = "\"";
    std::u16string_view text(s, length);
    for (size_t i = 0; i < length;) {
        // DecodeUtf16 moves i by one or two units, so the loop header has no step and each
        // continue below goes straight to the next character.
        char32_t c = DecodeUtf16(text, &i);
        switch (c) {
        case u'"': out += "\\\""; continue;
        case u'\\': out += "\\\\"; continue;
        case u'\n': out += "\\n"; continue;
        case u'\r': out += "\\r"; continue;
        case u'\t': out += "\\t"; continue;
        case u'\b': out += "\\b"; continue;
        case u'\f': out += "\\f"; continue;
        default: break;
        }
        if (c < 0x20) {
            AppendEscape(out, c);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendEscape(out, c); // a lone surrogate stays visible and valid JSON
        } else {
            AppendUtf8(out, c);
        }
    }
    out += '"';
    return out;
}

} // namespace

// The value goes in unescaped and must already be finished JSON, such as a JsonString result. A
// repeated name is not detected.
void DumpFields::add(const std::string& name, const std::string& rawJsonValue) {
    if (!json.empty())
        json += ',';
    // Names are UTF-8 already: only quotes, backslashes and controls need escapes.
    json += '"';
    // Read as unsigned, since with a signed char the UTF-8 bytes from 0x80 up would be negative
    // and pass for controls.
    for (unsigned char c : name) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20) {
            AppendEscape(json, c);
        } else {
            json += static_cast<char>(c);
        }
    }
    json += '"';
    json += ':';
    json += rawJsonValue;
}

std::string JsonString(const std::u16string& s) {
    return Quote(s.data(), s.size());
}

// A null pointer gives the bare word null, which keeps it apart from an empty string's pair of
// quotes.
std::string JsonString(LPCWSTR s) {
    if (s == nullptr)
        return "null";
    return Quote(s, wcslen16(s));
}

} // namespace kv
