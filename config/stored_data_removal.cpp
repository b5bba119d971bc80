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

// Whether a deletion left a key in place: one that was not there is no failure.
bool DeletionFailed(LONG result) {
    return result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND;
}

bool KeyExists(HKEY root, LPCWSTR path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, 0, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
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

// 1 when the list key and its subkeys are gone, 0 when one of them is not.
int RemoveListKey(HWND owner, int group) {
    WCHAR path[KeyPathCapacity];
    GroupKeyPath(path, u"FileList", group);
    DWORD subkeys = 0;
    HKEY key = OpenListKey(owner, path, &subkeys);
    if (!key)
        return 0;
    int removed = 1;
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
            removed = 0;
            continue;
        }
        WCHAR subkey[2 * KeyPathCapacity];
        swprintf16(subkey, 2 * KeyPathCapacity, u"%s\\%s", path, name);
        if (DeletionFailed(RegDeleteKeyW(HKEY_CURRENT_USER, subkey)))
            removed = 0;
    }
    RegCloseKey(key);
    if (DeletionFailed(RegDeleteKeyW(HKEY_CURRENT_USER, path)))
        removed = 0;
    return removed;
}

// 1 when the group-setting key and its setting subkeys are gone, 0 when one
// of them is not; failures are not shown.
int RemoveGroupSettingKey(int group) {
    WCHAR path[KeyPathCapacity];
    GroupKeyPath(path, u"GroupSetting", group);
    HKEY key = OpenOrCreateKey(path, KEY_ALL_ACCESS);
    if (!key)
        return 0;
    DWORD subkeys = 0;
    if (!CountSubkeys(key, &subkeys)) {
        RegCloseKey(key);
        return 0;
    }
    int removed = 1;
    for (LPCWSTR setting : GroupSettingNames) {
        WCHAR subkey[2 * KeyPathCapacity];
        swprintf16(subkey, 2 * KeyPathCapacity, u"%s\\%s", path, setting);
        if (DeletionFailed(RegDeleteKeyW(HKEY_CURRENT_USER, subkey)))
            removed = 0;
    }
    RegCloseKey(key);
    if (DeletionFailed(RegDeleteKeyW(HKEY_CURRENT_USER, path)))
        removed = 0;
    return removed;
}

bool Agreed(HWND owner, int question) {
    int language = LauncherConfig.Language;
    return MessageBoxW(owner, UiText(language, question), UiText(language, 7),
                       MB_YESNO | MB_ICONERROR) != IDNO;
}

} // namespace

int RemoveLauncherRegistryData(HWND owner) {
    int removed = 1;
    for (int i = 0; i < KeyGroups; i++)
        removed &= RemoveListKey(owner, i);
    for (int i = 0; i < KeyGroups; i++)
        removed &= RemoveGroupSettingKey(i);
    return removed;
}

void RunStoredDataRemoval(HWND page) {
    // Whether every registry deletion agreed to took effect.
    int removed = 1;
    if (Agreed(page, 6)) {
        removed &= RemoveLauncherRegistryData(page);
        if (DeletionFailed(RegDeleteKeyW(HKEY_CURRENT_USER, LauncherKey)) ||
            KeyExists(HKEY_CURRENT_USER, LauncherKey))
            removed = 0;
        DeleteFileW(SETTINGS_FILE_PATH);
        DeleteFileW(SETTINGS_BACKUP_PATH);
    }
    bool today = Agreed(page, 8);
    if (today && (DeletionFailed(RegDeleteKeyW(HKEY_LOCAL_MACHINE, TodayItemKey)) ||
                  KeyExists(HKEY_LOCAL_MACHINE, TodayItemKey)))
        removed = 0;
    // A failure is shown in place of the closing message, and also when
    // there is none to replace (the second answer No).
    if (!removed) {
        ShowRegistryError(page, u"Can't access registry key!!");
    } else if (today) {
        int language = LauncherConfig.Language;
        MessageBoxW(page, UiText(language, 9), UiText(language, 5), MB_OK | MB_ICONINFORMATION);
    }
    SendMessageW(GetParent(page), WM_COMMAND, CloseOptionsCommand, 0);
}
