/*
 * Drives the window system for the shell tests. SetUp registers one window class, clears the
 * shared record and puts up the large screen; the windows a test then creates note what they
 * receive in the record behind Recorded(). Injected input and posted messages reach them when Pump
 * runs, which Tap does by itself. Windows that pass through Keep are destroyed by TearDown, newest
 * first. The remaining functions build resource images in memory, byte by byte, and register them
 * as modules.
 */
#include "tests/platform/shell/ui/shell_ui_fixture.h"

#include <list>

#include "platform/shell/chrome.h"
#include "resources/program_resources.h"
#include "win32/gdi.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/module.h"
#include "win32/resource.h"
#include "win32/shell.h"

namespace kv::test {

// Width, height, dpi, then the heights of navigation bar, menu bar and input panel. The large
// screen doubles every value of the small one, so a test can scale its expectations by dpi / 96.
const ScreenKind kSmallScreen = {240, 320, 96, 26, 26, 80};
const ScreenKind kLargeScreen = {480, 640, 192, 52, 52, 160};

namespace {

const WCHAR kRecorderClass[] = u"ShellUiRecorder";

// Recorded messages end here with 0 and skip the default handling. The characters come from
// TranslateMessage in Pump, so one key press can leave an entry in both keysDown and chars.
LRESULT CALLBACK RecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND: Recorded().commands.push_back(LOWORD(wParam)); return 0;
    case WM_CHAR: Recorded().chars.push_back(WCHAR(wParam)); return 0;
    case WM_KEYDOWN: Recorded().keysDown.push_back(UINT(wParam)); return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterRecorder() {
    // The class belongs to the process, not to a test: SetUp calls this every time, and a second
    // registration of the same name would fail.
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecorderProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kRecorderClass;
    RegisterClassW(&wc);
}

// Writes the low byte first, as .res files want it: 0x1030 in two bytes becomes 30 10.
void Append(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void Align4(std::vector<uint8_t>& out) {
    while (out.size() % 4)
        out.push_back(0);
}

// Writes one .res record. The fields before the data add up to the 32 bytes named as header size,
// and 0xFFFF announces that a numeric id follows instead of a string.
void Record(std::vector<uint8_t>& out, WORD type, WORD name, const std::vector<uint8_t>& data,
            bool empty) {
    // The size leaves out the padding: 5 bytes of data are stored with size 5 and followed by
    // three zeros from Align4.
    Append(out, uint32_t(data.size()), 4);
    Append(out, 32, 4); // header size: sizes, type and name as ids, the fixed tail
    Append(out, 0xFFFF, 2);
    Append(out, empty ? 0 : type, 2);
    Append(out, 0xFFFF, 2);
    Append(out, empty ? 0 : name, 2);
    Append(out, 0, 4);                  // DataVersion
    Append(out, empty ? 0 : 0x1030, 2); // MemoryFlags
    Append(out, empty ? 0 : 0x0409, 2); // LanguageId
    Append(out, 0, 4);                  // Version
    Append(out, 0, 4);                  // Characteristics
    out.insert(out.end(), data.begin(), data.end());
    Align4(out);
}

} // namespace

Received& Recorded() {
    static Received received;
    return received;
}

void Pump() {
    MSG msg;
    // The limit ends the loop even when a handler keeps posting new messages, so such a test fails
    // instead of hanging.
    for (int i = 0; i < 100000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Tap(int x, int y) {
    kv::win::InjectStylusDown(x, y);
    kv::win::InjectStylusUp(x, y);
    Pump();
}

void TapCentre(const RECT& r) {
    Tap(int(r.left + r.right) / 2, int(r.top + r.bottom) / 2);
}

int CountWindowsOfClass(LPCWSTR className) {
    int count = 0;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        WCHAR name[64] = {};
        GetClassNameW(h, name, 64);
        if (std::u16string(name) == className)
            ++count;
    }
    return count;
}

RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

std::vector<uint8_t> ResImage(const std::vector<ResourceEntry>& entries) {
    std::vector<uint8_t> out;
    // A 32-bit .res file begins with an empty record, 32 bytes without data, before the first real
    // one.
    Record(out, 0, 0, {}, true);
    for (const ResourceEntry& e : entries)
        Record(out, e.type, e.name, e.data, false);
    return out;
}

std::vector<uint8_t> Words(const std::vector<WORD>& words) {
    std::vector<uint8_t> out;
    for (WORD w : words)
        Append(out, w, 2);
    return out;
}

ResourceEntry StringBlock(WORD first, const std::vector<std::u16string>& strings) {
    std::vector<uint8_t> data;
    // A block holds 16 strings, each a length and its characters without a terminator. Missing
    // strings still need their zero length, or later ids would shift; strings past the sixteenth
    // are dropped.
    for (size_t i = 0; i < 16; ++i) {
        std::u16string s = i < strings.size() ? strings[i] : std::u16string();
        Append(data, uint32_t(s.size()), 2);
        for (char16_t c : s)
            Append(data, c, 2);
    }
    // Type 6 is the string table. Blocks count from 1: first = 32 gives 32 / 16 + 1 = 3.
    return ResourceEntry{6, WORD(first / 16 + 1), data};
}

HINSTANCE RegisterImage(std::vector<uint8_t> bytes) {
    // A list doesn't move its elements when it grows, so the bytes of earlier modules keep their
    // addresses.
    static std::list<std::vector<uint8_t>> kept;
    kept.push_back(std::move(bytes));
    return kv::res::RegisterModule(kept.back());
}

HINSTANCE ProgramResources() {
    static HINSTANCE instance = kv::res::RegisterModule(kv::ProgramResourceBytes());
    return instance;
}

void ShellUiTest::SetUp() {
    RegisterRecorder();
    Recorded() = Received{};
    UseScreen(kLargeScreen);
}

void ShellUiTest::TearDown() {
    kv::win::SetMenuBarFailure(false);
    // The panel is lowered while a window still exists to ask through.
    if (!windows_.empty() && IsWindow(windows_.front()))
        SHSipPreference(windows_.front(), SIP_FORCEDOWN);
    // Newest first, so owned windows go before their owners. IsWindow skips those the test
    // destroyed itself or that went with an owner.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        if (IsWindow(*it))
            DestroyWindow(*it);
    Pump();
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void ShellUiTest::UseScreen(const ScreenKind& screen) {
    // Recorder takes its full-screen size from screen_, so windows created after this call fit the
    // new screen.
    screen_ = screen;
    kv::win::SetScreen(screen.width, screen.height, screen.dpi);
    // The chrome starts with the shell's first use; these tests are about it.
    kv::shell::EnsureChrome();
}

HWND ShellUiTest::Recorder(LPCWSTR title, HWND owner) {
    return RecorderAt(RECT{0, 0, screen_.width, screen_.height}, title, owner);
}

HWND ShellUiTest::RecorderAt(const RECT& r, LPCWSTR title, HWND owner) {
    HWND hwnd =
        CreateWindowExW(0, kRecorderClass, title, WS_POPUP | WS_VISIBLE, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, owner, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return Keep(hwnd);
}

HWND ShellUiTest::Keep(HWND hwnd) {
    windows_.push_back(hwnd);
    return hwnd;
}

} // namespace kv::test
