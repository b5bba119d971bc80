// Feeds arbitrary bytes to the settings-file loader as \Windows\Korvane.dat
// and checks that the model stays well formed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_fields.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "win32/internal/device_mount.h"

namespace {

std::string deviceDir;
std::string settingsPath;

// Runs once per process. mkdtemp writes the final name over the X's in deviceDir itself, so the
// paths built after it use the real directory. The exit handler passes an error code so that a
// failed removal does not throw.
void MountScratchDevice() {
    const char* tmp = std::getenv("TMPDIR");
    deviceDir = std::string(tmp != nullptr ? tmp : "/tmp") + "/kv-fuzz-settings-XXXXXX";
    if (mkdtemp(deviceDir.data()) == nullptr || !kv::device::Mount(deviceDir))
        std::abort();
    std::filesystem::create_directories(deviceDir + "/root/Windows");
    settingsPath = deviceDir + "/root/Windows/Korvane.dat";
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(deviceDir, ec);
    });
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Scans the raw array rather than measuring it as a string, which would run past the end if the
// terminator were missing.
void CheckText(const Text256& text) {
    bool terminated = false;
    for (WCHAR c : text.chars)
        terminated = terminated || c == 0;
    Check(terminated);
}

// The stored length must lie within the capacity and point exactly at the terminator.
void CheckText(const CompactText& text) {
    LPCWSTR units = text;
    Check(text.Length() >= 0 && text.Length() < TEXT_CAPACITY && units[text.Length()] == 0);
}

void CheckModel(size_t inputSize) {
    const LauncherConfiguration& c = LauncherConfig;
    CheckText(c.SettingsIconPath);
    CheckText(c.SettingsIconCmdLine);
    CheckText(c.FontFace);
    size_t records = 0;
    for (int g = 0; g < GROUP_COUNT; ++g) {
        Check(c.ItemCount[g] >= 0);
        // Holds in both directions: an empty group has no block, and a group with records has one.
        Check((c.Items[g] == nullptr) == (c.ItemCount[g] == 0));
        for (int i = 0; i < c.ItemCount[g]; ++i) {
            CheckText(c.Items[g][i].Name);
            CheckText(c.Items[g][i].FilePath);
            CheckText(c.Items[g][i].CommandLine);
            CheckText(c.Items[g][i].IconPath);
        }
        // Summed over the groups for the size check below. Five units of two bytes are 10 bytes,
        // so 3 records need an input of at least 30 bytes.
        records += static_cast<size_t>(c.ItemCount[g]);
        CheckText(c.Groups[g].groupname);
        CheckText(c.Groups[g].ImportPath);
    }
    // Every record read or created needs at least five units of the file.
    Check(records * 10 <= inputSize);
}

// What a save keeps of a text: at most 253 characters.
std::u16string Saved(LPCWSTR text) {
    // A text of 255 characters is expected back as its first 253; one of 253 or fewer is expected
    // unchanged.
    return std::u16string(text).substr(0, 253);
}

std::u16string Whole(LPCWSTR text) {
    return std::u16string(text);
}

// The copied config still carries LauncherConfig's own Items pointers, which later loads may
// replace, so the records are copied into items and comparisons must read them there.
struct Snapshot {
    LauncherConfiguration config;
    std::vector<ShortcutItem> items[GROUP_COUNT];
};

Snapshot Take() {
    Snapshot s;
    s.config = LauncherConfig;
    for (int g = 0; g < GROUP_COUNT; ++g)
        s.items[g].assign(LauncherConfig.Items[g],
                          LauncherConfig.Items[g] + LauncherConfig.ItemCount[g]);
    return s;
}

// The model equals the one taken before, texts as kept gives them: cut as a
// save cuts them after a save and a load, whole after a load again.
void CheckEqual(const Snapshot& before, std::u16string (*kept)(LPCWSTR)) {
    const LauncherConfiguration& c = LauncherConfig;
    // A field with a null number pointer is a text field. Walking the same tables for both models
    // means that a setting added to a table is compared without a change here.
    for (const GlobalSettingField& field : GlobalSettingFields) {
        if (field.number != nullptr)
            Check(c.*field.number == before.config.*field.number);
        else
            Check(std::u16string(c.*field.text) == kept(before.config.*field.text));
    }
    for (int g = 0; g < GROUP_COUNT; ++g) {
        for (const GroupSettingField& field : GroupSettingFields) {
            if (field.number != nullptr)
                Check(c.Groups[g].*field.number == before.config.Groups[g].*field.number);
            else
                Check(std::u16string(c.Groups[g].*field.text) ==
                      kept(before.config.Groups[g].*field.text));
        }
        // Must come before the loop, since it keeps i within the snapshot's vector.
        Check(c.ItemCount[g] == static_cast<int>(before.items[g].size()));
        for (int i = 0; i < c.ItemCount[g]; ++i) {
            const ShortcutItem& a = c.Items[g][i];
            const ShortcutItem& b = before.items[g][static_cast<size_t>(i)];
            Check(std::u16string(a.Name) == kept(b.Name));
            Check(std::u16string(a.FilePath) == kept(b.FilePath));
            Check(std::u16string(a.CommandLine) == kept(b.CommandLine));
            Check(std::u16string(a.IconPath) == kept(b.IconPath));
            Check(a.IconIndex == b.IconIndex);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (settingsPath.empty())
        MountScratchDevice();
    FILE* f = std::fopen(settingsPath.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    ResetLauncherConfig();
    int result = LoadSettingsFile();
    Check(result == 0 || result == 1);
    CheckModel(size);
    if (result == 1) {
        // Loaded again over the model it made (as the editor's second load),
        // the file gives the same model.
        Snapshot loaded = Take();
        Check(LoadSettingsFile() == 1);
        CheckEqual(loaded, Whole);
        Check(SaveSettingsFile() == 1);
        ResetLauncherConfig();
        Check(LoadSettingsFile() == 1);
        CheckEqual(loaded, Saved);
    } else {
        Check(LoadSettingsFile() == 0);
        CheckModel(size);
        // Whatever the load made, a save writes it so that it loads whole:
        // no line it writes is split or shortened on the way back.
        if (SettingsLoadShortfall() == NO_LOAD_SHORTFALL) {
            ResetLauncherConfig();
            Check(LoadSettingsFile() == 0);
            Snapshot loaded = Take();
            Check(SaveSettingsFile() == 1);
            ResetLauncherConfig();
            Check(LoadSettingsFile() == 1);
            CheckEqual(loaded, Saved);
        }
    }
    return 0;
}
