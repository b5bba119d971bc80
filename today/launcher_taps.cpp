// What a tap on the launcher does: tabs and arrows change the group or the
// page, a tap on an icon or a hold on the settings icon starts its file
// through the shell (which names what it would start where the device does
// not run it), and a tap on the settings icon starts the settings editor.
#include "today/launcher_item.h"
#include "today/today_screen.h"
#include "today/today_text.h"

namespace {

bool Inside(const RECT& r, POINT p) {
    return PtInRect(&r, p) != FALSE;
}

// InvalidateRect just marks the window; the repaint comes after the tap has been handled.
void Show(int group, int firstRow) {
    LauncherItem.view.group = group;
    LauncherItem.view.firstRow = firstRow;
    InvalidateRect(LauncherItem.hwnd, nullptr, TRUE);
}

// Through the shell: a program the device runs starts; of any other the
// shell says what would be started.
void StartFile(LPCWSTR file, LPCWSTR commandLine) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.hwnd = TodayWindow;
    info.lpFile = file;
    info.lpParameters = commandLine;
    ShellExecuteExW(&info);
}

void StartEditor() {
    PROCESS_INFORMATION started = {};
    if (CreateProcessW(EditorProgramPath, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       nullptr, &started)) {
        CloseHandle(started.hProcess);
        CloseHandle(started.hThread);
        return;
    }
    int language = ShellLanguage();
    MessageBoxW(TodayWindow, TodayText(language, TT_NO_EDITOR), TodayText(language, TT_TITLE),
                MB_OK | MB_ICONERROR);
}

int NextGroup(int group, int step) {
    return StepLauncherGroup(group, step, LauncherConfig.TabWrapAround != 0);
}

} // namespace

bool LauncherHoldTarget(POINT at) {
    LauncherLayout layout = CurrentLauncherLayout();
    return layout.settingsIcon && Inside(layout.settingsRect, at);
}

void LauncherHold(POINT at) {
    if (LauncherHoldTarget(at))
        StartFile(LauncherConfig.SettingsIconPath, LauncherConfig.SettingsIconCmdLine);
}

void LauncherTap(POINT at) {
    LauncherLayout layout = CurrentLauncherLayout();
    if (layout.menuBar && Inside(layout.menuBarRect, at)) {
        if (layout.settingsIcon && Inside(layout.settingsRect, at)) {
            StartEditor();
            return;
        }
        for (int a = 0; a < ARROW_COUNT && layout.arrows; a++) {
            if (!Inside(layout.arrowRects[a], at))
                continue;
            switch (a) {
            case ARROW_NEXT_GROUP: Show(NextGroup(layout.group, 1), 0); return;
            case ARROW_PREVIOUS_GROUP: Show(NextGroup(layout.group, -1), 0); return;
            case ARROW_NEXT_PAGE: {
                int next = layout.firstRow + layout.rowsPerPage;
                Show(layout.group, next < layout.rowCount ? next : 0);
                return;
            }
            }
        }
        for (const LauncherTab& tab : layout.tabs)
            if (Inside(tab.rect, at)) {
                Show(tab.group, 0);
                return;
            }
        return;
    }
    if (!Inside(layout.iconArea, at))
        return;
    for (const LauncherIcon& icon : layout.icons)
        if (Inside(icon.rect, at) || Inside(icon.nameRect, at)) {
            const ShortcutItem& item = LauncherConfig.Items[layout.group][icon.shortcut];
            StartFile(item.FilePath, item.CommandLine);
            return;
        }
    if (LauncherConfig.TapEmptyNextGroup != 0)
        Show(NextGroup(layout.group, 1), 0);
}
