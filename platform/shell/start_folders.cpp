/*
 * Lists the Start menu's folders from the device's file system and finds icons for paths.
 * ListStartFolder turns a directory search into sorted entries, and an entry's path, unlike its
 * shown name, is complete enough to pass to SystemIconOf or back to ListStartFolder.
 */
#include "platform/shell/start_folders.h"

#include <algorithm>

#include "win32/crt.h"
#include "win32/device.h"
#include "win32/shell.h"

namespace kv::shell {

const WCHAR kStartMenuFolder[] = u"\\Windows\\Start Menu";
const WCHAR kProgramsFolder[] = u"\\Windows\\Start Menu\\Programs";
const WCHAR kSettingsProgram[] = u"\\Windows\\ctlpnl.exe";
const WCHAR kSettingsArguments[] = u"cplmain.cpl";
// The front end installs the Today screen as this program.
const WCHAR kTodayProgram[] = u"\\Windows\\korvane-today.exe";
const WCHAR kTodayWindowClass[] = u"KvTodayWin";

namespace {

// A file named just ".lnk" does not count, so cutting the ending never leaves an empty name.
bool EndsWithShortcut(const std::u16string& name) {
    return name.size() > 4 && lstrcmpiW(name.c_str() + name.size() - 4, u".lnk") == 0;
}

} // namespace

std::vector<StartFolderEntry> ListStartFolder(const std::u16string& folder) {
    std::vector<StartFolderEntry> entries;
    std::u16string pattern = folder + u"\\*";
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    // A folder that cannot be searched gives an empty list, not an error.
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        // In a do-while, continue still runs the condition, so the search moves on.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)
            continue;
        StartFolderEntry e;
        e.name = found.cFileName;
        e.path = folder + u"\\" + e.name;
        e.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!e.folder && !EndsWithShortcut(e.name))
            continue;
        // The path was built before this cut and keeps its ending: "Notes.lnk" is shown as
        // "Notes".
        if (!e.folder)
            e.name.erase(e.name.size() - 4);
        entries.push_back(std::move(e));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(entries.begin(), entries.end(),
              [](const StartFolderEntry& a, const StartFolderEntry& b) {
                  return lstrcmpiW(a.name.c_str(), b.name.c_str()) < 0;
              });
    return entries;
}

int SystemIconOf(const std::u16string& path, bool large, HIMAGELIST* list) {
    SHFILEINFOW info = {};
    UINT flags = SHGFI_SYSICONINDEX | (large ? SHGFI_LARGEICON : SHGFI_SMALLICON);
    DWORD_PTR result = SHGetFileInfo(path.c_str(), 0, &info, sizeof info, flags);
    // A file that is not there shows its type's picture.
    if (!result)
        result = SHGetFileInfo(path.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                               flags | SHGFI_USEFILEATTRIBUTES);
    *list = reinterpret_cast<HIMAGELIST>(result);
    // With SHGFI_SYSICONINDEX the result is the system image list itself, shared and not the
    // caller's to destroy; if both calls fail, *list is null.
    return result ? info.iIcon : -1;
}

} // namespace kv::shell
