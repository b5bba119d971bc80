// The SDL2 front end under SDL's offscreen video driver: a small test entry
// runs in place of the product, and SDL events pushed into the queue play
// the user.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/interactive/interactive.h"
#include "win32/gdi.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/window.h"

namespace kv::test {
namespace {

// The log the tests compare as a whole, so an extra, missing or reordered event fails them.
// Entries come from Note, which prefixes the window's name.
struct Seen {
    std::vector<std::string> events; // "<window>:<what>"
};
Seen seen;

const WCHAR kProbeClass[] = u"InteractiveProbe";
HWND mainWindow, leftControl, rightControl, dialogWindow;
// Factor from screen to host window coordinates in PushMouse. It must equal the zoom given to Run,
// or the taps land elsewhere; SetUp does not reset it.
int zoom = 1;

std::string NameOf(HWND hwnd) {
    if (hwnd == mainWindow)
        return "main";
    if (hwnd == leftControl)
        return "left";
    if (hwnd == rightControl)
        return "right";
    if (hwnd == dialogWindow)
        return "dialog";
    return "other";
}

void Note(HWND hwnd, const std::string& what) {
    seen.events.push_back(NameOf(hwnd) + ":" + what);
}

// Serves the main window, the controls and the dialog alike, logging input under the name of the
// window that got it. It also decides when the program ends, so each entry needs an event that
// leads to the main window's destruction.
LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        Note(hwnd, "down");
        // Later key and character messages go to the focus, so this is what makes typing follow a
        // tap.
        SetFocus(hwnd);
        return 0;
    case WM_LBUTTONUP: Note(hwnd, "up"); return 0;
    case WM_KEYDOWN: Note(hwnd, "key " + std::to_string(wParam)); return 0;
    case WM_CHAR:
        // ASCII is logged as the character itself, anything else as a decimal number despite the
        // U+ prefix: 0x65E5 becomes U+26085. The expected strings use std::to_string to match.
        Note(hwnd, wParam < 0x80 ? std::string("char ") + char(wParam)
                                 : "char U+" + std::to_string(wParam));
        if (wParam == 'x') // the last thing the test types: the program ends
            DestroyWindow(mainWindow);
        return 0;
    case WM_COMMAND: {
        UINT command = LOWORD(wParam);
        Note(hwnd, "command " + std::to_string(command));
        // The dialog is a question that ignores Cancel and takes No; the
        // main window ends on Cancel.
        if ((hwnd == dialogWindow && command == IDNO) ||
            (hwnd == mainWindow && command == IDCANCEL))
            DestroyWindow(hwnd);
        return 0;
    }
    case WM_TIMER:
        Note(hwnd, "timer");
        // SetTimer repeats until killed, and the tests expect a single timer entry.
        KillTimer(hwnd, wParam);
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        // Controls and the dialog get WM_DESTROY here too. Without this test, closing the dialog
        // would end the message loop while the main window is still open.
        if (hwnd == mainWindow)
            PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterProbe() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kProbeClass;
    RegisterClassW(&wc);
}

HWND Probe(DWORD style, int x, int y, int w, int h, HWND parent) {
    return CreateWindowExW(0, kProbeClass, u"Probe", style, x, y, w, h, parent, nullptr, nullptr,
                           nullptr);
}

int RunLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

// Takes positions in screen pixels and scales them to the host window: x = 170 is pushed as 340 at
// zoom 2.
void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x * zoom;
    e.button.y = y * zoom;
    SDL_PushEvent(&e);
}

// SDL reports a key and the text it produces as separate events, so both are pushed in the order
// of real typing: down, text, up. The release leaves no entry in the log, as ProbeProc does not
// note WM_KEYUP.
void PushKey(SDL_Keycode key, const char* text) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, text, sizeof t.text.text);
    SDL_PushEvent(&t);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
}

// All input is queued before the loop starts and is handled in order once it runs. The x must stay
// last, because its WM_CHAR destroys the main window.
int WINAPI TapAndTypeEntry(HINSTANCE, HINSTANCE, LPWSTR, int) {
    RegisterProbe();
    mainWindow =
        Probe(WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
    leftControl = Probe(WS_CHILD | WS_VISIBLE, 10, 100, 100, 40, mainWindow);
    rightControl = Probe(WS_CHILD | WS_VISIBLE, 120, 100, 100, 40, mainWindow);
    // The focus starts on the other control, so text arriving at the right one proves that the tap
    // moved it. The tap at 170,120 is the centre of the right control, which spans 120 to 220 and
    // 100 to 140.
    SetFocus(leftControl);
    // A tap on the right control gives it the focus; the key follows it.
    PushMouse(SDL_MOUSEBUTTONDOWN, 170, 120);
    PushMouse(SDL_MOUSEBUTTONUP, 170, 120);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT; // the host's input method: UTF-8, one UTF-16 unit per WM_CHAR
    // Two characters in seven bytes: U+65E5 fits one UTF-16 unit, while U+1F600 needs the pair
    // D83D DE00, so three WM_CHAR messages are expected.
    SDL_strlcpy(text.text.text, "\xE6\x97\xA5\xF0\x9F\x98\x80", sizeof text.text.text);
    SDL_PushEvent(&text);
    PushKey(SDLK_x, "x");
    return RunLoop();
}

// Sets up a modal dialog by hand: an owned popup in front of a disabled main window. A single
// SDL_QUIT is pushed, and the test expects it to lead first to the dialog and, once that is gone,
// to the main window.
int WINAPI CloseEntry(HINSTANCE, HINSTANCE, LPWSTR, int) {
    RegisterProbe();
    mainWindow =
        Probe(WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
    dialogWindow = Probe(WS_POPUP | WS_VISIBLE, 20, 100, 200, 100, mainWindow);
    EnableWindow(mainWindow, FALSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // Checked after each dispatch, since that is where the dialog can disappear. Requiring a
        // disabled main window makes the step run once, because the first pass enables it.
        if (!IsWindow(dialogWindow) && !IsWindowEnabled(mainWindow)) {
            EnableWindow(mainWindow, TRUE); // the modal loop ends with its dialog
            SetActiveWindow(mainWindow);
        }
    }
    return int(msg.wParam);
}

int WINAPI TimerEntry(HINSTANCE, HINSTANCE, LPWSTR, int) {
    RegisterProbe();
    mainWindow =
        Probe(WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
    SetTimer(mainWindow, 1, 60, nullptr);
    return RunLoop();
}

// Small changes, one per tick of a timer; at each tick the host window's
// pixels are read back and compared with a whole recomposition of the
// screen, so a part of the texture left out of an update shows.
struct Shown {
    // Ticks that were compared or found unreadable; a tick put off because the screen had a change
    // pending is not counted.
    int ticks = 0;
    int unread = 0;             // ticks whose window pixels could not be read
    std::vector<int> differing; // pixels unlike the screen, per tick read
};
Shown shown;
HWND mover, popup;

// Reads back what SDL has drawn, as ARGB rows of width * 4 bytes. The buffer is sized for the
// screen and the whole target is read, so the host window must run at zoom 1. Returns an empty
// vector if there is no window or renderer or the read fails.
std::vector<uint32_t> HostWindowPixels(int width, int height) {
    SDL_Window* window = nullptr;
    // SDL numbers windows from 1 upwards, and the front end hands out no pointer to its own, so
    // the first id that answers is taken.
    for (Uint32 id = 1; id < 1000 && !window; ++id)
        window = SDL_GetWindowFromID(id);
    SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    if (!renderer || SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                          pixels.data(), width * 4) != 0)
        pixels.clear();
    return pixels;
}

// Paints directly through a window DC, outside WM_PAINT, so the change covers just this rectangle.
void Fill(HWND hwnd, const RECT& r, COLORREF color) {
    HDC dc = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
}

// Each tick first compares the window with the screen and then makes the next change, so a change
// is judged one tick after it was made. The first tick judges the initial picture.
LRESULT CALLBACK ChangingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && hwnd == mainWindow) {
        // A tick that comes before the front end has shown the last change
        // (a loaded machine can make the timer due again at once) waits for
        // the next one; a whole recomposition now would take the change away
        // from the front end.
        if (kv::gdi::ScreenChanged())
            return 0;
        const kv::Pixmap& screen = kv::gdi::ComposeScreen();
        std::vector<uint32_t> pixels = HostWindowPixels(screen.width, screen.height);
        if (pixels.empty()) {
            ++shown.unread;
        } else {
            int differing = 0;
            // Alpha is forced to opaque on the pixels read back, so only a colour difference
            // counts against the composed screen.
            for (size_t i = 0; i < pixels.size(); ++i)
                differing += (pixels[i] | 0xFF000000u) != screen.pixels[i];
            shown.differing.push_back(differing);
        }
        // The five changes are a small fill, a move that uncovers one area and covers another,
        // showing the popup, a thin fill on it and hiding it. The sixth tick judges the last of
        // these and ends the program, which gives six results.
        switch (shown.ticks++) {
        case 0: Fill(mover, RECT{5, 5, 15, 15}, RGB(200, 0, 0)); break;
        case 1: MoveWindow(mover, 100, 200, 60, 40, TRUE); break;
        case 2: ShowWindow(popup, SW_SHOWNA); break;
        case 3: Fill(popup, RECT{0, 0, 30, 3}, RGB(0, 0, 200)); break;
        case 4: ShowWindow(popup, SW_HIDE); break;
        default: DestroyWindow(mainWindow); break;
        }
        return 0;
    }
    // The mover and the popup share this procedure, so only the main window may post the quit.
    if (msg == WM_DESTROY && hwnd == mainWindow)
        PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int WINAPI ChangesEntry(HINSTANCE, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ChangingProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = u"InteractiveChanging";
    RegisterClassW(&wc);
    mainWindow = CreateWindowExW(0, wc.lpszClassName, u"", WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                 nullptr, nullptr, nullptr);
    mover = CreateWindowExW(0, wc.lpszClassName, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 40, 60,
                            40, mainWindow, nullptr, nullptr, nullptr);
    // Created without WS_VISIBLE, so that its first appearance is a change of its own on the third
    // tick.
    popup = CreateWindowExW(0, wc.lpszClassName, u"", WS_POPUP | WS_BORDER, 120, 60, 80, 50,
                            mainWindow, nullptr, nullptr, nullptr);
    SetTimer(mainWindow, 1, 30, nullptr);
    return RunLoop();
}

class InteractiveTest : public testing::Test {
  protected:
    void SetUp() override {
        // Set again for each test with overwriting on, because the test without a display removes
        // the variable.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        seen = Seen{};
        mainWindow = leftControl = rightControl = dialogWindow = nullptr;
    }
};

// Both rounds expect the same log, so the zoom must not show in what the program sees. The key is
// logged by its virtual key code, which for a letter is its capital: 88 for x.
TEST_F(InteractiveTest, TapAndKeyReachTheRightControlAtAnyZoom) {
    for (int z : {1, 2}) {
        seen = Seen{};
        zoom = z;
        kv::host::Options options; // 240 x 320 fits SDL's offscreen display twice
        options.screenWidth = 240;
        options.screenHeight = 320;
        options.zoom = z;
        EXPECT_EQ(kv::interactive::Run(options, TapAndTypeEntry), 0);
        EXPECT_EQ(seen.events,
                  (std::vector<std::string>{"right:down", "right:up",
                                            "right:char U+" + std::to_string(0x65E5),
                                            "right:char U+" + std::to_string(0xD83D),
                                            "right:char U+" + std::to_string(0xDE00),
                                            "right:key " + std::to_string('X'), "right:char x"}))
            << "zoom " << z;
    }
}

// Six ticks must each give a difference of 0. The unread count is asserted first, since an
// unreadable tick adds no result and would otherwise show up as a list that is too short.
TEST_F(InteractiveTest, TheWindowShowsTheScreenAfterEachSmallChange) {
    shown = Shown{};
    kv::host::Options options;
    options.screenWidth = 240;
    options.screenHeight = 320;
    options.zoom = 1;
    EXPECT_EQ(kv::interactive::Run(options, ChangesEntry), 0);
    EXPECT_EQ(shown.ticks, 6);
    ASSERT_EQ(shown.unread, 0) << "the renderer's pixels cannot be read back";
    EXPECT_EQ(shown.differing, std::vector<int>(6, 0));
}

// The dialog ignores Cancel and closes only on No, so the log must show Cancel, then No, and only
// then Cancel for the main window.
TEST_F(InteractiveTest, ClosingTheWindowCancelsFromTheFrontmostWindow) {
    kv::host::Options options;
    options.screenWidth = 240;
    options.screenHeight = 320;
    EXPECT_EQ(kv::interactive::Run(options, CloseEntry), 0);
    EXPECT_EQ(seen.events, (std::vector<std::string>{"dialog:command " + std::to_string(IDCANCEL),
                                                     "dialog:command " + std::to_string(IDNO),
                                                     "main:command " + std::to_string(IDCANCEL)}));
}

TEST_F(InteractiveTest, TimersRunOnTheRealClock) {
    kv::host::Options options;
    // Taken before Run, so start-up time is included. That is harmless for the lower bound checked
    // below, and no upper bound is set.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kv::interactive::Run(options, TimerEntry), 0);
    EXPECT_EQ(seen.events, std::vector<std::string>{"main:timer"});
    // The 60-millisecond timer did not fire early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

int prepared = 0;
// Returning 0 lets the run go on to the entry; RefusePrepare's 5 must stop it and become the
// result of Run.
int CountPrepare(const kv::host::Options&) {
    ++prepared;
    return 0;
}
int RefusePrepare(const kv::host::Options&) {
    ++prepared;
    return 5;
}

TEST_F(InteractiveTest, WithoutADisplayItSaysWhichAndPreparesNothing) {
    struct Case {
        const char* display; // nullptr: unset
        const char* line;
    };
    const Case cases[] = {
        {":97", "korvane-setup: cannot open display :97\n"},
        {nullptr, "korvane-setup: no display: neither DISPLAY nor WAYLAND_DISPLAY is set (run "
                  "headless with --script FILE, see --help)\n"},
    };
    for (const Case& c : cases) {
        unsetenv("SDL_VIDEODRIVER"); // SDL may not fall back to its offscreen driver
        unsetenv("WAYLAND_DISPLAY");
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        // Reset per case, so a call to CountPrepare in either one shows. Run must return 1 before
        // preparing or starting the entry, with nothing on stderr but the expected line.
        prepared = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(kv::interactive::Run(kv::host::Options{}, TimerEntry, CountPrepare), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(prepared, 0);
        EXPECT_TRUE(seen.events.empty());
    }
}

// The second run counts up to 2, so the refusing function was called, yet the log stays empty
// because TimerEntry never started.
TEST_F(InteractiveTest, PrepareRunsOnceTheWindowIsOpenAndCanRefuse) {
    prepared = 0;
    EXPECT_EQ(kv::interactive::Run(kv::host::Options{}, TimerEntry, CountPrepare), 0);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(seen.events, std::vector<std::string>{"main:timer"});
    seen = Seen{};
    EXPECT_EQ(kv::interactive::Run(kv::host::Options{}, TimerEntry, RefusePrepare), 5);
    EXPECT_EQ(prepared, 2);
    EXPECT_TRUE(seen.events.empty());
}

// The smaller of the two whole quotients decides: 480 x 640 in 1920 x 1280 allows 4 across but 2
// down, giving 2. An area too small for one copy still gives 1, and 8000 x 8000, with room for 25
// copies down, stops at 8.
TEST(Zoom, TheLargestThatFitsTheArea) {
    struct Case {
        int width, height, areaWidth, areaHeight, zoom;
    };
    const Case cases[] = {
        {480, 640, 1280, 1024 - 40, 1}, {480, 640, 1920, 1280, 2}, {480, 640, 400, 500, 1},
        {240, 320, 1280, 1024 - 40, 3}, {240, 320, 1920, 1280, 4}, {240, 320, 8000, 8000, 8},
        {240, 320, 480, 640, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            kv::interactive::LargestZoomThatFits(c.width, c.height, c.areaWidth, c.areaHeight),
            c.zoom)
            << c.width << "x" << c.height << " in " << c.areaWidth << "x" << c.areaHeight;
}

TEST_F(InteractiveTest, AZoomThatDoesNotFitIsLoweredAndSaysSo) {
    // SDL's offscreen display is 1024 x 768: 240 x 320 fits twice.
    kv::host::Options options;
    options.screenWidth = 240;
    options.screenHeight = 320;
    // Three copies down would need 960 rows of the 768 available, while two need 640. The second
    // run asks for 2 and must print nothing.
    options.zoom = 3;
    testing::internal::CaptureStderr();
    EXPECT_EQ(kv::interactive::Run(options, TimerEntry), 0);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("--zoom 3 does not fit"), std::string::npos) << said;
    EXPECT_NE(said.find("using --zoom 2"), std::string::npos) << said;
    options.zoom = 2;
    testing::internal::CaptureStderr();
    EXPECT_EQ(kv::interactive::Run(options, TimerEntry), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace kv::test
