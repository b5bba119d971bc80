// ShellExecuteExW: the programs the device runs are started; of anything
// else the shell shows what it would start, since this host runs no device
// program. Shortcuts are followed to their target.
// Not done: verbs, file associations (documents open nothing), folders
// (they are named like files), SEE_MASK_NOCLOSEPROCESS's process handle.
#include <optional>
#include <string>
#include <vector>

#include "platform/image/lnk.h"
#include "platform/shell/icon_source.h"
#include "platform/shell/shell_texts.h"
#include "win32/crt.h"
#include "win32/process.h"
#include "win32/shell.h"

namespace {

bool IsShortcutFile(LPCWSTR path) {
    int n = lstrlenW(path);
    return n >= 4 && lstrcmpiW(path + n - 4, u".lnk") == 0;
}

void Notice(HWND owner, const std::u16string& file, const std::u16string& arguments) {
    // The paths and arguments are bounded by the fixed texts they come from;
    // the notice keeps the first part of longer ones.
    std::u16string shownFile = file.substr(0, 600), shownArguments = arguments.substr(0, 600);
    std::vector<WCHAR> text(2048);
    wsprintfW(text.data(), kv::shell::Text(kv::shell::ShellText::NoticeText), shownFile.c_str(),
              shownArguments.c_str());
    MessageBoxW(owner, text.data(), kv::shell::Text(kv::shell::ShellText::NoticeCaption),
                MB_OK | MB_ICONINFORMATION);
}

} // namespace

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
    if (!info || !info->lpFile || !info->lpFile[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string file = info->lpFile;
    std::u16string arguments = info->lpParameters ? info->lpParameters : u"";
    if (IsShortcutFile(info->lpFile)) {
        std::optional<std::vector<uint8_t>> bytes =
            kv::shell::ReadDeviceFile(info->lpFile, kv::image::kMaxShortcutFileBytes);
        std::optional<kv::image::Shortcut> shortcut =
            bytes ? kv::image::ParseShortcut(*bytes) : std::nullopt;
        if (shortcut) {
            file = shortcut->target;
            if (arguments.empty())
                arguments = shortcut->arguments;
        }
    }
    PROCESS_INFORMATION started = {};
    if (CreateProcessW(file.c_str(), arguments.empty() ? nullptr : arguments.c_str(), nullptr,
                       nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started)) {
        CloseHandle(started.hProcess);
        CloseHandle(started.hThread);
        info->hInstApp = reinterpret_cast<HINSTANCE>(intptr_t(42));
        return TRUE;
    }
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) {
        // A program of the device that could not be started: the caller says so.
        info->hInstApp = reinterpret_cast<HINSTANCE>(intptr_t(0));
        SetLastError(error);
        return FALSE;
    }
    if (!(info->fMask & SEE_MASK_FLAG_NO_UI))
        Notice(info->hwnd, file, arguments);
    info->hInstApp = reinterpret_cast<HINSTANCE>(intptr_t(SE_ERR_NOASSOC));
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
