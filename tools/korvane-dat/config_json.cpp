// JSON of LauncherConfig, named by the field tables of the settings file.
#include "tools/korvane-dat/config_json.h"

#include "config/config_fields.h"
#include "config/launcher_config.h"
#include "win32/internal/dump.h"

namespace {

void AddMember(std::string& out, const char* name, const std::string& value) {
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

std::string GroupJson(int group) {
    const GroupSettings& settings = LauncherConfig.Groups[group];
    std::string out = "{";
    for (const GroupSettingField& field : GroupSettingFields) {
        AddMember(out, field.name,
                  field.number != nullptr ? std::to_string(settings.*field.number)
                                          : kv::JsonString(settings.*field.text));
    }
    int count = LauncherConfig.Items[group] != nullptr ? LauncherConfig.ItemCount[group] : 0;
    AddMember(out, "ItemCount", std::to_string(LauncherConfig.ItemCount[group]));
    std::string items = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            items += ',';
        items += ItemJson(LauncherConfig.Items[group][i]);
    }
    AddMember(out, "items", items + "]");
    return out + "}";
}

} // namespace

std::string ConfigJson() {
    std::string out = "{";
    for (const GlobalSettingField& field : GlobalSettingFields) {
        AddMember(out, field.name,
                  field.number != nullptr ? std::to_string(LauncherConfig.*field.number)
                                          : kv::JsonString(LauncherConfig.*field.text));
    }
    std::string groups = "[";
    for (int g = 0; g < GROUP_COUNT; ++g) {
        if (g > 0)
            groups += ',';
        groups += GroupJson(g);
    }
    AddMember(out, "groups", groups + "]");
    return out + "}";
}
