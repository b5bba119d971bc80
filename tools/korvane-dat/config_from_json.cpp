// A strict reader of the tool's JSON, straight into LauncherConfig: the
// schema is fixed, so each value is read as the type its field needs and a
// value of any other kind is an error, never skipped. Strings become UTF-16
// as the settings file holds them; a "\u" escape of a lone surrogate (which
// show prints for one in a file) is taken as that unit.
#include "tools/korvane-dat/config_from_json.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "config/config_fields.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "win32/internal/utf8.h"

namespace {

// The most units a text holds, and the most of a key that is read: every
// known name is shorter, so a longer key is unknown, and its start is
// all an error echoes.
const size_t kTextLimit = TEXT_CAPACITY - 1;
const size_t kKeyLimit = 40;

// The cursor that the functions below share. The text needs no closing NUL, because p is checked
// against end before a character is read.
struct Reader {
    const char* begin;
    const char* p;
    const char* end;
    std::string path; // the field being read, "config.groups[2].HMargin"
    std::string error;
    int longTexts = 0; // texts of more units than a save keeps
    std::string firstLongText;
};

// Records a fault at the present position and always answers false, so callers can return it
// directly. The first fault stays. Lines and columns start at 1 and columns count bytes: in "{", a
// line feed, two spaces and "x", the x is at 2:3. Callers that want to blame the start of a value
// move p back before calling.
bool Fail(Reader& r, const std::string& what) {
    if (!r.error.empty())
        return false;
    int line = 1, column = 1;
    for (const char* c = r.begin; c < r.p && c < r.end; ++c) {
        if (*c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    r.error = std::to_string(line) + ":" + std::to_string(column) + ": " +
              (r.path.empty() ? std::string() : r.path + ": ") + what;
    return false;
}

void SkipSpace(Reader& r) {
    while (r.p < r.end && (*r.p == ' ' || *r.p == '\t' || *r.p == '\n' || *r.p == '\r'))
        ++r.p;
}

// Takes c if it is the next character after white space. On false the white space is still
// consumed, so p is then at the character that did not match.
bool Take(Reader& r, char c) {
    SkipSpace(r);
    if (r.p < r.end && *r.p == c) {
        ++r.p;
        return true;
    }
    return false;
}

// What the value ahead is, for messages.
const char* KindAhead(Reader& r) {
    SkipSpace(r);
    if (r.p >= r.end)
        return "the end of the input";
    switch (*r.p) {
    case '"': return "a string";
    case '{': return "an object";
    case '[': return "an array";
    case 't':
    case 'f': return "a boolean";
    case 'n': return "null";
    default: return (*r.p == '-' || (*r.p >= '0' && *r.p <= '9')) ? "a number" : "no JSON value";
    }
}

// KindAhead skips white space before Fail counts the position, so the message points at the
// offending value and not at the gap before it.
bool Expected(Reader& r, const char* kind) {
    return Fail(r, std::string("expected ") + kind + ", found " + KindAhead(r));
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

// Reads the four digits after the escape's u and moves p only when all are good. For 00e9 the
// value goes 0, 0, 14, then 14 * 16 + 9 = 233.
bool ReadHexUnit(Reader& r, uint32_t* unit) {
    if (r.end - r.p < 4)
        return Fail(r, "a \\u escape needs four hex digits");
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        int digit = HexDigit(r.p[i]);
        if (digit < 0)
            return Fail(r, "a \\u escape needs four hex digits");
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    r.p += 4;
    *unit = value;
    return true;
}

// One UTF-8 sequence, which must be well-formed.
bool ReadUtf8(Reader& r, std::u16string* out) {
    char32_t code;
    size_t length;
    if (!kv::DecodeUtf8(std::string_view(r.p, size_t(r.end - r.p)), &code, &length))
        return Fail(r, "not valid UTF-8");
    r.p += length;
    kv::AppendUtf16(*out, code);
    return true;
}

// A string of at most limit units; *longer is set, and reading stops there,
// when it holds more.
bool ReadString(Reader& r, std::u16string* out, size_t limit, bool* longer) {
    if (!Take(r, '"'))
        return Expected(r, "a string");
    out->clear();
    *longer = false;
    while (true) {
        // Tested before the closing quote is looked for, so a string of exactly limit units still
        // ends normally. One character can add two units, so the size may pass the limit by two
        // before it is cut. When *longer is set, p is left inside the string and the caller must
        // not read on from there.
        if (out->size() > limit) {
            out->resize(limit);
            *longer = true;
            return true;
        }
        if (r.p >= r.end)
            return Fail(r, "the string does not end");
        auto c = static_cast<unsigned char>(*r.p);
        if (c == '"') {
            ++r.p;
            return true;
        }
        if (c < 0x20)
            return Fail(r, "a control character must be escaped");
        if (c >= 0x80) {
            if (!ReadUtf8(r, out))
                return false;
            continue;
        }
        ++r.p;
        if (c != '\\') {
            *out += static_cast<char16_t>(c);
            continue;
        }
        if (r.p >= r.end)
            return Fail(r, "the string does not end");
        char escape = *r.p++;
        const char* simple = "\"\\/bfnrt";
        // Matched by index with simple above: the fifth entry there, f, gives the form feed here.
        // The two must keep the same order.
        const char16_t meaning[] = u"\"\\/\b\f\n\r\t";
        bool found = false;
        for (int i = 0; simple[i] != 0; ++i) {
            if (escape == simple[i]) {
                *out += meaning[i];
                found = true;
            }
        }
        if (found)
            continue;
        if (escape != 'u')
            return Fail(r, std::string("unknown escape \\") + escape);
        uint32_t unit = 0;
        if (!ReadHexUnit(r, &unit))
            return false;
        *out += static_cast<char16_t>(unit);
    }
}

// Reads a whole number that fits in 32 bits; *value is written only on success. The sign is kept
// apart from the digits, so -0 gives 0.
bool ReadInt(Reader& r, int* value) {
    SkipSpace(r);
    const char* start = r.p;
    bool negative = r.p < r.end && *r.p == '-';
    if (negative)
        ++r.p;
    if (r.p >= r.end || *r.p < '0' || *r.p > '9') {
        r.p = start;
        return Expected(r, "an integer");
    }
    if (*r.p == '0' && r.p + 1 < r.end && r.p[1] >= '0' && r.p[1] <= '9')
        return Fail(r, "a number has no leading zeros");
    long long magnitude = 0;
    bool tooLarge = false;
    for (; r.p < r.end && *r.p >= '0' && *r.p <= '9'; ++r.p) {
        magnitude = magnitude * 10 + (*r.p - '0');
        // The magnitude may reach 2147483648 because that is valid after a minus sign. Beyond it
        // the value is held at 2147483649, out of range with either sign, so a long run of digits
        // cannot overflow while the loop goes on to the end of the number.
        tooLarge = tooLarge || magnitude > 2147483648LL;
        if (tooLarge)
            magnitude = 2147483649LL;
    }
    // Checked before the range, so 1.5 or 1e3 is reported as the wrong kind of number instead of
    // being read as 1 with something left over.
    if (r.p < r.end && (*r.p == '.' || *r.p == 'e' || *r.p == 'E')) {
        r.p = start;
        return Fail(r, "expected an integer, found a number with a fraction or exponent");
    }
    long long number = negative ? -magnitude : magnitude;
    if (number < INT32_MIN || number > INT32_MAX) {
        r.p = start;
        return Fail(r, "the number is outside the 32-bit range");
    }
    *value = static_cast<int>(number);
    return true;
}

// A text of the model as show prints it: at most 255 units (a save keeps
// 253 of them) on one line; a CR stays, as the settings file keeps it.
bool ReadText(Reader& r, std::u16string* text) {
    SkipSpace(r);
    const char* start = r.p;
    bool longer = false;
    if (!ReadString(r, text, kTextLimit, &longer))
        return false;
    const char* problem = nullptr;
    if (longer)
        problem = "longer than 255 characters, the most a text holds";
    // Looks at the decoded units, so a line feed or NUL written as an escape is caught as well as
    // any other. With several problems, the last one found is reported.
    for (char16_t c : *text) {
        if (c == u'\n')
            problem = "holds a line feed, which would end its line in the settings file";
        else if (c == 0)
            problem = "holds a NUL character, which would end the text in the settings file";
    }
    if (problem != nullptr) {
        r.p = start;
        return Fail(r, problem);
    }
    // Not a fault, only counted for the notes: a text of 254 units is accepted whole here. The
    // path of the first is kept so that the user can find it.
    if (text->size() > SAVED_TEXT_LIMIT) {
        if (r.longTexts++ == 0)
            r.firstLongText = r.path;
    }
    return true;
}

// Reads the members of an object; member(name) reads one value, answering
// false on failure. Each name in names must come exactly once, except
// optional, which may be left out.
template <typename Member>
bool ReadObject(Reader& r, const std::vector<std::string>& names, Member member,
                const char* optional = nullptr) {
    if (!Take(r, '{'))
        return Expected(r, "an object");
    // The path of the object itself. Each member's name is added to it and it is put back after
    // the member, so nested reads build names such as config.groups[2].HMargin. On failure the
    // longer path stays, but Fail has already copied it.
    std::string base = r.path;
    std::vector<bool> seen(names.size(), false);
    bool first = true;
    while (!Take(r, '}')) {
        // A comma is needed before each member but the first. After a comma a key must follow, so
        // a trailing comma fails in ReadString.
        if (!first && !Take(r, ','))
            return Fail(r, "expected ',' or '}'");
        first = false;
        std::u16string key16;
        SkipSpace(r);
        const char* keyStart = r.p;
        bool longer = false;
        if (!ReadString(r, &key16, kKeyLimit, &longer))
            return false;
        std::string key = kv::ToUtf8(key16) + (longer ? "..." : "");
        r.path = base.empty() ? key : base + "." + key;
        size_t index = 0;
        while (!longer && index < names.size() && kv::FromUtf8(names[index]) != key16)
            ++index;
        if (longer || index == names.size()) {
            r.p = keyStart;
            return Fail(r, "unknown field");
        }
        if (seen[index]) {
            r.p = keyStart;
            return Fail(r, "given twice");
        }
        seen[index] = true;
        if (!Take(r, ':'))
            return Fail(r, "expected ':'");
        if (!member(names[index]))
            return false;
        r.path = base;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        // Runs only after the closing brace, since members may come in any order. The first absent
        // name in the order of names is the one reported.
        if (!seen[i] && (optional == nullptr || names[i] != optional)) {
            --r.p; // at the closing brace
            r.path = base.empty() ? names[i] : base + "." + names[i];
            return Fail(r, "missing");
        }
    }
    return true;
}

// Reads the elements of an array; element(i) reads element i.
template <typename Element> bool ReadArray(Reader& r, Element element, size_t* count) {
    if (!Take(r, '['))
        return Expected(r, "an array");
    std::string base = r.path;
    size_t n = 0;
    while (!Take(r, ']')) {
        if (n > 0 && !Take(r, ','))
            return Fail(r, "expected ',' or ']'");
        // The index is part of the path while the element is read, so a fault in the third group
        // names groups[2].
        r.path = base + "[" + std::to_string(n) + "]";
        if (!element(n))
            return false;
        r.path = base;
        ++n;
    }
    *count = n;
    return true;
}

// The first four names match the texts array in ReadItem by position; IconIndex is the number and
// is handled before that loop. A new text field needs a place in both and a larger loop bound.
const char* const kItemFields[] = {"Name", "FilePath", "CommandLine", "IconPath", "IconIndex"};

bool ReadItem(Reader& r, ShortcutItem* item) {
    std::vector<std::string> names(std::begin(kItemFields), std::end(kItemFields));
    CompactText* texts[] = {&item->Name, &item->FilePath, &item->CommandLine, &item->IconPath};
    return ReadObject(r, names, [&](const std::string& name) {
        if (name == "IconIndex")
            return ReadInt(r, &item->IconIndex);
        std::u16string text;
        if (!ReadText(r, &text))
            return false;
        for (int t = 0; t < 4; ++t) {
            if (name == kItemFields[t] && !texts[t]->Assign(text.data(), text.size()))
                return Fail(r, "out of memory");
        }
        return true;
    });
}

// Reads one group. Its settings go straight into LauncherConfig as they are met, while the item
// count and the items are held locally until both are known, because either may come first.
bool ReadGroup(Reader& r, int group) {
    GroupSettings& settings = LauncherConfig.Groups[group];
    std::vector<std::string> names;
    for (const GroupSettingField& field : GroupSettingFields)
        names.push_back(field.name);
    names.push_back("ItemCount");
    names.push_back("items");
    int itemCount = 0;
    const char* countAt = nullptr;
    std::vector<ShortcutItem> items;
    bool read = ReadObject(r, names, [&](const std::string& name) {
        if (name == "ItemCount") {
            SkipSpace(r);
            // Kept so that a count that disagrees with the items can be reported at the number
            // itself, even when the items come later.
            countAt = r.p;
            if (!ReadInt(r, &itemCount))
                return false;
            if (itemCount < 0) {
                r.p = countAt;
                return Fail(r, "a count cannot be negative");
            }
            return true;
        }
        if (name == "items") {
            size_t count = 0;
            return ReadArray(
                r,
                [&](size_t) {
                    // The element is added before it is read and filled in place. The pointer to
                    // it holds during the read, as the vector grows again only for the next
                    // element.
                    items.emplace_back();
                    return ReadItem(r, &items.back());
                },
                &count);
        }
        for (const GroupSettingField& field : GroupSettingFields) {
            if (name != field.name)
                continue;
            // A field of the table has either a number member or a text member; a null number
            // pointer means text. A field added to the table is thus required and read here with
            // no further change.
            if (field.number != nullptr)
                return ReadInt(r, &(settings.*field.number));
            std::u16string text;
            if (!ReadText(r, &text))
                return false;
            settings.*field.text = text.c_str();
        }
        return true;
    });
    if (!read)
        return false;
    // Compared before the list is sized, so an ItemCount of 2000000000 with an empty items array
    // fails here without asking for that much memory.
    if (static_cast<size_t>(itemCount) != items.size()) {
        r.p = countAt;
        r.path += ".ItemCount";
        return Fail(r, std::to_string(itemCount) + ", but items holds " +
                           std::to_string(items.size()));
    }
    // The list must have its new size before the loop below moves the items into its slots.
    if (!ReplaceShortcutList(group, itemCount))
        return Fail(r, "out of memory");
    for (int i = 0; i < itemCount; ++i)
        LauncherConfig.Items[group][i] = std::move(items[static_cast<size_t>(i)]);
    return true;
}

bool ReadConfig(Reader& r) {
    std::vector<std::string> names;
    for (const GlobalSettingField& field : GlobalSettingFields)
        names.push_back(field.name);
    names.push_back("groups");
    return ReadObject(r, names, [&](const std::string& name) {
        if (name == "groups") {
            size_t count = 0;
            SkipSpace(r);
            const char* start = r.p;
            bool read = ReadArray(
                r,
                [&](size_t g) {
                    // Refuses a ninth element before it is read, which keeps the index into
                    // LauncherConfig.Groups below GROUP_COUNT.
                    if (g >= GROUP_COUNT)
                        return Fail(r, "more than 8 groups");
                    return ReadGroup(r, static_cast<int>(g));
                },
                &count);
            // Too few groups show only when the array has ended, so p goes back to its opening
            // bracket for the message. A failed read skips this, as its own fault is already
            // recorded.
            if (read && count != GROUP_COUNT) {
                r.p = start;
                return Fail(r, std::to_string(count) + " groups, expected 8");
            }
            return read;
        }
        for (const GlobalSettingField& field : GlobalSettingFields) {
            if (name != field.name)
                continue;
            if (field.number != nullptr)
                return ReadInt(r, &(LauncherConfig.*field.number));
            std::u16string text;
            if (!ReadText(r, &text))
                return false;
            LauncherConfig.*field.text = text.c_str();
        }
        return true;
    });
}

} // namespace

bool ConfigFromJson(const char* text, size_t size, std::string* error, std::string* notes) {
    // Fields are stored as they are read, so a failure later on leaves a mix of reset values and
    // new ones; the caller must not use the configuration after false.
    ResetLauncherConfig();
    Reader r{text, text, text + size, std::string(), std::string(), 0, std::string()};
    notes->clear();
    bool read = ReadObject(
        r, {"result", "config"},
        [&](const std::string& name) {
            // Must still be an integer when present; its value is read and dropped.
            int result = 0; // what the load of show returned; nothing to build from
            return name == "result" ? ReadInt(r, &result) : ReadConfig(r);
        },
        "result");
    if (read) {
        // White space may follow the object, such as a final line feed, but a second value may
        // not. The path is empty again here, so this message names no field.
        SkipSpace(r);
        if (r.p != r.end)
            read = Fail(r, "more after the end of the JSON object");
    }
    if (!read)
        *error = r.error;
    else if (r.longTexts > 0)
        *notes = std::to_string(r.longTexts) + " text" + (r.longTexts > 1 ? "s" : "") +
                 " longer than 253 characters, written cut to 253 (the first: " + r.firstLongText +
                 ")";
    return read;
}
