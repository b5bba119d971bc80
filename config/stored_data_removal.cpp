#include "config/stored_data_removal.h"

#include "config/settings_file.h"
#include "win32/crt.h"
#include "win32/device.h"

namespace {

const int KeyGroups = 8;
const int KeyPathCapacity = 256;
// Attempts to open and query one shortcut-list key, in all.
const int ListKeyAttempts = 3;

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

void Report(RemovalFailureReport report, void* context, RemovalFailureKind kind, LPCWSTR listKey,
            LPCWSTR subkeyName = u"", int subkeyCount = 0) {
    if (report != nullptr)
        report(RemovalFailure{kind, listKey, subkeyName, subkeyCount}, context);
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
HKEY OpenListKey(RemovalFailureReport report, void* context, LPCWSTR path, DWORD* subkeys) {
    for (int attempts = 0;;) {
        HKEY key = OpenOrCreateKey(path, 0);
        if (!key) {
            if (++attempts == ListKeyAttempts) {
                Report(report, context, LIST_KEY_NOT_OPENED, path);
                return nullptr;
            }
            continue;
        }
        if (CountSubkeys(key, subkeys))
            return key;
        RegCloseKey(key);
        if (++attempts == ListKeyAttempts) {
            Report(report, context, LIST_KEY_NOT_QUERIED, path);
            return nullptr;
        }
    }
}

// 1 when the list key and its subkeys are gone, 0 when one of them is not.
int RemoveListKey(RemovalFailureReport report, void* context, int group) {
    WCHAR path[KeyPathCapacity];
    GroupKeyPath(path, u"FileList", group);
    DWORD subkeys = 0;
    HKEY key = OpenListKey(report, context, path, &subkeys);
    if (!key)
        return 0;
    int removed = 1;
    // From the highest index down, so the lower indices stay valid.
    for (int j = (int)subkeys - 1; j >= 0; j--) {
        WCHAR name[KeyPathCapacity] = {};
        DWORD length = KeyPathCapacity;
        if (RegEnumKeyExW(key, (DWORD)j, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            Report(report, context, SUBKEY_NOT_NAMED, path, name, (int)subkeys);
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

} // namespace

int RemoveLauncherRegistryData(RemovalFailureReport report, void* context) {
    int removed = 1;
    for (int i = 0; i < KeyGroups; i++)
        removed &= RemoveListKey(report, context, i);
    for (int i = 0; i < KeyGroups; i++)
        removed &= RemoveGroupSettingKey(i);
    return removed;
}

int RemoveLauncherData(RemovalFailureReport report, void* context) {
    int removed = RemoveLauncherRegistryData(report, context);
    if (DeletionFailed(RegDeleteKeyW(HKEY_CURRENT_USER, LauncherKey)) ||
        KeyExists(HKEY_CURRENT_USER, LauncherKey))
        removed = 0;
    DeleteFileW(SETTINGS_FILE_PATH);
    DeleteFileW(SETTINGS_BACKUP_PATH);
    return removed;
}

int RemoveTodayItemRegistration() {
    if (DeletionFailed(RegDeleteKeyW(HKEY_LOCAL_MACHINE, TodayItemKey)) ||
        KeyExists(HKEY_LOCAL_MACHINE, TodayItemKey))
        return 0;
    return 1;
}
