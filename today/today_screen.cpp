#include "today/today_screen.h"

#include <string>

#include "common/app_instance.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "resources/resource_ids.h"
#include "today/launcher_item.h"
#include "today/owner_dialog.h"
#include "today/owner_info.h"
#include "today/today_line.h"
#include "today/today_text.h"
#include "today/today_theme.h"
#include "win32/internal/dump.h"

HWND TodayWindow = nullptr;
const WCHAR TodayWindowClass[] = u"KvTodayWin";
const WCHAR EditorProgramPath[] = u"\\Windows\\korvane-setup.exe";
const WCHAR TodayItemKey[] = u"Software\\Microsoft\\Today\\Items\\Korvane";

namespace {

// What the soft keys open on the device: neither program is one of ours.
const WCHAR CalendarProgram[] = u"\\Windows\\calendar.exe";
const WCHAR ContactsProgram[] = u"\\Windows\\poutlook.exe";
const WCHAR ContactsArguments[] = u"contacts";

// The date line is brought up to date this often.
const UINT_PTR DateTimer = 1;
const UINT DateMilliseconds = 60000;

struct TodayState {
    HWND date, launcher, owner, notRegistered;
    HFONT dateFont;
    bool registered;
    int loadResult; // of the last LoadSettingsFile
    int reloads;    // broadcasts that reloaded the file
};
TodayState today = {};

// The key's existence is the whole test; its values are not read.
bool Registered() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TodayItemKey, 0, 0, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void OwnerText(WCHAR* out, int capacity) {
    OwnerLine(ReadOwnerInfo(), out, capacity);
    if (out[0] == 0)
        lstrcpynW(out, TodayText(ShellLanguage(), TT_OWNER_UNSET), capacity);
}

// One text line of the screen, in the dialog font's height at this dpi.
int LineHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(hwnd, dc);
    // 20 pixels at 96 dpi and 40 at 192; at 131 dpi the division drops the fraction and gives 27.
    return 20 * dpi / 96;
}

// The device's date in the language's form; set only when it changed.
void UpdateDate() {
    WCHAR text[256], shown[256];
    if (GetDateFormatW(0, 0, nullptr, TodayText(ShellLanguage(), TT_DATE_PICTURE), text, 256) == 0)
        text[0] = 0;
    GetWindowTextW(today.date, shown, 256);
    if (lstrcmpW(text, shown) != 0)
        SetWindowTextW(today.date, text);
}

void StartFile(HWND hwnd, LPCWSTR file, LPCWSTR arguments) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.hwnd = hwnd;
    info.lpFile = file;
    info.lpParameters = arguments;
    ShellExecuteExW(&info);
}

// The theme under the screen's own area (between and beside the items).
void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    TODAYDRAWWATERMARKINFO info = {dc, {}, hwnd};
    GetClientRect(hwnd, &info.rc);
    DrawTodayWatermark(hwnd, info);
    EndPaint(hwnd, &ps);
}

// The window starts without a size, and Arrange places it. For a child window the menu argument
// carries the control number.
HWND Child(HWND parent, LPCWSTR cls, int id) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                           (HMENU)(intptr_t)id, AppInstance, nullptr);
}

// Texts and places of the children from the configuration just loaded.
void Arrange(HWND hwnd) {
    int language = ShellLanguage();
    SetWindowTextW(hwnd, TodayText(language, TT_TITLE));
    UpdateDate();
    WCHAR text[256];
    OwnerText(text, 256);
    SetWindowTextW(today.owner, text);
    SetWindowTextW(today.notRegistered, TodayText(language, TT_NOT_REGISTERED));

    RECT client;
    GetClientRect(hwnd, &client);
    int line = LineHeight(hwnd);
    int pad = line / 5;
    int y = 0;
    MoveWindow(today.date, pad, y, client.right - 2 * pad, line, TRUE);
    y += line;
    // The item keeps its height from the file; the screen shows what fits.
    int room = client.bottom - y - line;
    int height = LauncherConfig.LauncherHeight;
    if (height > room)
        height = room;
    if (height < 0)
        height = 0;
    ShowWindow(today.launcher, today.registered ? SW_SHOW : SW_HIDE);
    ShowWindow(today.notRegistered, today.registered ? SW_HIDE : SW_SHOW);
    if (today.registered) {
        MoveWindow(today.launcher, 0, y, client.right, height, TRUE);
        y += height;
    } else {
        // Room for a second line where the screen is too narrow for one.
        MoveWindow(today.notRegistered, pad, y, client.right - 2 * pad, 2 * line, TRUE);
        y += 2 * line;
    }
    MoveWindow(today.owner, pad, y, client.right - 2 * pad, line, TRUE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Reads the file as the editor does on a fresh start: what the file does
// not hold keeps its default.
void Load(HWND hwnd) {
    ResetLauncherConfig();
    today.loadResult = LoadSettingsFile();
    today.registered = Registered();
    LoadTodayTheme(hwnd);
    ForgetLauncherDrawing();
    Arrange(hwnd);
}

void Create(HWND hwnd) {
    TodayWindow = hwnd;
    today.date = Child(hwnd, TodayLineClass, IDC_TODAY_DATE);
    today.launcher = Child(hwnd, LauncherItemClass, IDC_TODAY_LAUNCHER);
    today.owner = Child(hwnd, TodayLineClass, IDC_TODAY_OWNER);
    today.notRegistered = Child(hwnd, TodayLineClass, IDC_TODAY_NOT_REGISTERED);
    LauncherItem.view = LauncherView{0, 0};

    SHINITDLGINFO init = {};
    init.dwMask = SHIDIM_FLAGS;
    init.hDlg = hwnd;
    init.dwFlags = SHIDIF_SIZEDLGFULLSCREEN;
    SHInitDialog(&init);
    SHMENUBARINFO bar = {};
    bar.cbSize = sizeof(bar);
    bar.hwndParent = hwnd;
    bar.nToolBarId = IDR_TODAY_MENUBAR;
    bar.hInstRes = AppInstance;
    SHCreateMenuBar(&bar);
    Load(hwnd);
    SetTimer(hwnd, DateTimer, DateMilliseconds, nullptr);
}

void Dump(kv::DumpFields* fields) {
    fields->add("registered", today.registered ? "true" : "false");
    fields->add("loadResult", std::to_string(today.loadResult));
    fields->add("reloads", std::to_string(today.reloads));
    fields->add("theme", kv::JsonString(TodayThemePath()));
}

} // namespace

void RegisterTodayClasses(HINSTANCE instance) {
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TodayWindowProc;
    wc.hInstance = instance;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = TodayWindowClass;
    RegisterClassW(&wc);
    RegisterLauncherItemClass(instance);
    RegisterTodayLineClass(instance);
}

LRESULT CALLBACK TodayWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: Create(hwnd); return 0;
    case WM_WININICHANGE:
        if (wParam == TODAY_RELOAD) {
            today.reloads++;
            Load(hwnd);
        }
        return 0;
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case TODAYM_DRAWWATERMARK:
        DrawTodayWatermark(hwnd, *reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDCANCEL:
        case IDOK: DestroyWindow(hwnd); return 0;
        case IDC_TODAY_OWNER:
            if (RunOwnerDialog(hwnd))
                Arrange(hwnd);
            return 0;
        case IDM_TODAY_CALENDAR: StartFile(hwnd, CalendarProgram, nullptr); return 0;
        case IDM_TODAY_CONTACTS: StartFile(hwnd, ContactsProgram, ContactsArguments); return 0;
        }
        break;
    case WM_TIMER:
        if (wParam == DateTimer)
            UpdateDate();
        return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_KV_DUMP: Dump(reinterpret_cast<kv::DumpFields*>(lParam)); return 1;
    case WM_DESTROY:
        ReleaseTodayTheme();
        TodayWindow = nullptr;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
