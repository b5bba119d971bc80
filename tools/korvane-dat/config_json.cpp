// JSON of LauncherConfig, named by the field tables of the settings file.
// Written as it is made, so that a large list needs no second copy.
#include "tools/korvane-dat/config_json.h"

#include <string>

#include "config/config_fields.h"
#include "config/launcher_config.h"
#include "win32/internal/dump.h"

namespace {

// Writes the global LauncherConfig to a stdio stream as one JSON object, in pieces.
// WriteConfigJson sends the global members first, then for each group the head from GroupHead, the
// items one by one through ItemJson, and the closing brackets. An array is opened by giving
// AddMember "[" as the value, so the code that follows must write the matching "]}". Values are
// inserted unchanged and must already be valid JSON.
void AddMember(std::string& out, const char* name, const std::string& value) {
    // The text starts as "{", so only the first member finds a brace at the end and goes without a
    // comma.
    if (out.back() != '{')
        out += ',';
    out += '"';
    out += name;
    out += "\":";
    out += value;
}

std::string ItemJson(const ShortcutItem& item) {
    std::string out = "{";
    AddMember(out, "Name", kv::JsonString(item.Name));
    AddMember(out, "FilePath", kv::JsonString(item.FilePath));
    AddMember(out, "CommandLine", kv::JsonString(item.CommandLine));
    AddMember(out, "IconPath", kv::JsonString(item.IconPath));
    AddMember(out, "IconIndex", std::to_string(item.IconIndex));
    return out + "}";
}

// The group's settings and ItemCount, up to the opening of its items.
std::string GroupHead(int group) {
    const GroupSettings& settings = LauncherConfig.Groups[group];
    std::string out = "{";
    for (const GroupSettingField& field : GroupSettingFields) {
        // A table entry whose number pointer is null is a text field, read through its text
        // pointer instead.
        AddMember(out, field.name,
                  field.number != nullptr ? std::to_string(settings.*field.number)
                                          : kv::JsonString(settings.*field.text));
    }
    AddMember(out, "ItemCount", std::to_string(LauncherConfig.ItemCount[group]));
    AddMember(out, "items", "[");
    return out;
}

bool Put(FILE* out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

} // namespace

bool WriteConfigJson(FILE* out) {
    std::string head = "{";
    for (const GlobalSettingField& field : GlobalSettingFields) {
        AddMember(head, field.name,
                  field.number != nullptr ? std::to_string(LauncherConfig.*field.number)
                                          : kv::JsonString(LauncherConfig.*field.text));
    }
    AddMember(head, "groups", "[");
    bool ok = Put(out, head);
    for (int g = 0; g < GROUP_COUNT && ok; ++g) {
        ok = Put(out, (g > 0 ? "," : "") + GroupHead(g));
        // A null Items pointer counts as zero items, so the loop below never indexes through it.
        int count = LauncherConfig.Items[g] != nullptr ? LauncherConfig.ItemCount[g] : 0;
        for (int i = 0; i < count && ok; ++i)
            ok = Put(out, (i > 0 ? "," : "") + ItemJson(LauncherConfig.Items[g][i]));
        // Closes the items array and the group object that GroupHead left open.
        ok = ok && Put(out, "]}");
    }
    return ok && Put(out, "]}");
}
