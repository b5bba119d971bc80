#include "config/stored_data_removal.h"

#include "app/texts/ui_text.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "win32.h"

namespace {

const int KeyGroups = 8;
const int KeyPathCapacity = 256;
// Attempts to open and query one shortcut-list key, in all.
const int ListKeyAttempts = 3;
const UINT CloseOptionsCommand = 1800;

const WCHAR LauncherKey[] = u"Software\\Korvane";
const WCHAR TodayItemKey[] = u"Software\\Microsoft\\Today\\Items\\Korvane";

// Group-setting subkeys, in the order of deletion.
const WCHAR* const GroupSettingNames[] = {
    u"groupname",      u"groupcheck",     u"HMargin",         u"VMargin",       u"WinLeftMargin",
    u"WinTopMargin",   u"WinRightMargin", u"WinBottomMargin", u"IconSize",      u"IconNameEnable",
    u"IconNameWidth",  u"IconNameBottom", u"IconNameHeight",  u"backbmpfile",   u"stretch_backbmp",
    u"settingbmpfile", u"arrowbmpfile",   u"arrowbmpfile2",   u"arrowbmpfile3",
};

// "Software\Korvane\<family>" for group 0, followed by the group number for 1 to 7.
void GroupKeyPath(LPWSTR out, LPCWSTR family, int group) {
    if (group == 0)
        wsprintfW(out, u"%s\\%s", LauncherKey, family);
    else
        wsprintfW(out, u"%s\\%s%d", LauncherKey, family, group);
}

void ShowRegistryError(HWND owner, LPCWSTR text) {
    MessageBoxW(owner, text, u"Error!!", MB_OK | MB_ICONINFORMATION);
}

HKEY OpenOrCreateKey(LPCWSTR path, REGSAM access) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, (LPWSTR)u"", 0, access, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

bool CountSubkeys(HKEY key, DWORD* count) {
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, count, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Opens and queries a list key within the shared attempts; reports the step
// that failed last.
HKEY OpenListKey(HWND owner, LPCWSTR path, DWORD* subkeys) {
    for (int attempts = 0;;) {
        HKEY key = OpenOrCreateKey(path, 0);
        if (!key) {
            if (++attempts == ListKeyAttempts) {
                ShowRegistryError(owner, u"Can't access registry key!!");
                return nullptr;
            }
            continue;
        }
        if (CountSubkeys(key, subkeys))
            return key;
        RegCloseKey(key);
        if (++attempts == ListKeyAttempts) {
            ShowRegistryError(owner, u"Can't query registry key!!");
            return nullptr;
        }
    }
}

void RemoveListKey(HWND owner, int group) {
    WCHAR path[KeyPathCapacity];
    GroupKeyPath(path, u"FileList", group);
    DWORD subkeys = 0;
    HKEY key = OpenListKey(owner, path, &subkeys);
    if (!key)
        return;
    // From the highest index down, so the lower indices stay valid.
    for (int j = (int)subkeys - 1; j >= 0; j--) {
        WCHAR name[KeyPathCapacity] = {};
        DWORD length = KeyPathCapacity;
        if (RegEnumKeyExW(key, (DWORD)j, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            WCHAR text[3 * KeyPathCapacity];
            swprintf16(text, 3 * KeyPathCapacity, u"Can't enum registry key, %s , %s , %d", path,
                       name, (int)subkeys);
            ShowRegistryError(owner, text);
            continue;
        }
        WCHAR subkey[2 * KeyPathCapacity];
        swprintf16(subkey, 2 * KeyPathCapacity, u"%s\\%s", path, name);
        RegDeleteKeyW(HKEY_CURRENT_USER, subkey);
    }
    RegCloseKey(key);
    RegDeleteKeyW(HKEY_CURRENT_USER, path);
}

void RemoveGroupSettingKey(int group) {
    WCHAR path[KeyPathCapacity];
    GroupKeyPath(path, u"GroupSetting", group);
    HKEY key = OpenOrCreateKey(path, KEY_ALL_ACCESS);
    if (!key)
        return;
    DWORD subkeys = 0;
    if (!CountSubkeys(key, &subkeys)) {
        RegCloseKey(key);
        return;
    }
    for (LPCWSTR setting : GroupSettingNames) {
        WCHAR subkey[2 * KeyPathCapacity];
        swprintf16(subkey, 2 * KeyPathCapacity, u"%s\\%s", path, setting);
        RegDeleteKeyW(HKEY_CURRENT_USER, subkey);
    }
    RegCloseKey(key);
    RegDeleteKeyW(HKEY_CURRENT_USER, path);
}

bool Agreed(HWND owner, int question) {
    int language = LauncherConfig.Language;
    return MessageBoxW(owner, UiText(language, question), UiText(language, 7),
                       MB_YESNO | MB_ICONERROR) != IDNO;
}

} // namespace

void RemoveLauncherRegistryData(HWND owner) {
    for (int i = 0; i < KeyGroups; i++)
        RemoveListKey(owner, i);
    for (int i = 0; i < KeyGroups; i++)
        RemoveGroupSettingKey(i);
}

void RunStoredDataRemoval(HWND page) {
    if (Agreed(page, 6)) {
        RemoveLauncherRegistryData(page);
        RegDeleteKeyW(HKEY_CURRENT_USER, LauncherKey);
        DeleteFileW(SETTINGS_FILE_PATH);
        DeleteFileW(SETTINGS_BACKUP_PATH);
    }
    if (Agreed(page, 8)) {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, TodayItemKey);
        int language = LauncherConfig.Language;
        MessageBoxW(page, UiText(language, 9), UiText(language, 5), MB_OK | MB_ICONINFORMATION);
    }
    SendMessageW(GetParent(page), WM_COMMAND, CloseOptionsCommand, 0);
}
