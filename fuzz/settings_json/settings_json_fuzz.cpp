// Feeds arbitrary bytes to korvane-dat's JSON reader (build) and checks that
// what it accepts is a configuration the settings file holds: saved and
// loaded again, it is the same, its texts cut to 253 characters as a save
// cuts them (and as the notes say).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/config_fields.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tools/korvane-dat/config_from_json.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::u16string Text(LPCWSTR s) {
    return std::u16string(s);
}

// What a save keeps of a text.
std::u16string Saved(const std::u16string& text) {
    return text.substr(0, 253);
}

// The saved values flattened into two lists, so that two configurations can be compared with plain
// vector equality.
struct Copy {
    std::vector<std::u16string> texts;
    std::vector<int> numbers;
};

// Every saved value of LauncherConfig in file order.
Copy Take() {
    Copy c;
    for (const GlobalSettingField& field : GlobalSettingFields) {
        if (field.number != nullptr)
            c.numbers.push_back(LauncherConfig.*field.number);
        else
            c.texts.push_back(Text(LauncherConfig.*field.text));
    }
    for (int g = 0; g < GROUP_COUNT; ++g) {
        for (const GroupSettingField& field : GroupSettingFields) {
            if (field.number != nullptr)
                c.numbers.push_back(LauncherConfig.Groups[g].*field.number);
            else
                c.texts.push_back(Text(LauncherConfig.Groups[g].*field.text));
        }
        c.numbers.push_back(LauncherConfig.ItemCount[g]);
        for (int i = 0; i < LauncherConfig.ItemCount[g]; ++i) {
            const ShortcutItem& item = LauncherConfig.Items[g][i];
            for (LPCWSTR text : {(LPCWSTR)item.Name, (LPCWSTR)item.FilePath,
                                 (LPCWSTR)item.CommandLine, (LPCWSTR)item.IconPath}) {
                Check(Text(text).size() <= 255);
                c.texts.push_back(Text(text));
            }
            c.numbers.push_back(item.IconIndex);
        }
    }
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error, notes;
    bool accepted = ConfigFromJson(reinterpret_cast<const char*>(data), size, &error, &notes);
    Check(accepted == error.empty());
    Check(accepted || notes.empty());
    if (!accepted)
        return 0;
    Copy built = Take();
    bool cut = false;
    for (std::u16string& text : built.texts) {
        cut = cut || text.size() > 253;
        text = Saved(text);
    }
    Check(cut == !notes.empty());
    char* bytes = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&bytes, &length);
    Check(out != nullptr && WriteSettingsStream(out) == 1);
    std::fclose(out);
    ResetLauncherConfig();
    FILE* in = fmemopen(bytes, length, "rb");
    Check(in != nullptr && LoadSettingsStream(in) == 1);
    std::fclose(in);
    std::free(bytes);
    Copy loaded = Take();
    Check(built.texts == loaded.texts && built.numbers == loaded.numbers);
    return 0;
}
