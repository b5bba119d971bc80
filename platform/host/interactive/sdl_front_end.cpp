// The interactive front end: the device screen in an SDL2 window. The mouse
// is the stylus; host keys and the host's text input go to the focused
// window. Closing the host window cancels the program the way its Cancel
// buttons do, so nothing is saved.
#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/interactive/input_wait.h"
#include "platform/host/interactive/interactive.h"
#include "platform/host/interactive/sdl_keys.h"
#include "platform/host/interactive/window_identity.h"
#include "platform/host/options.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/hooks.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/module.h"
#include "win32/internal/utf8.h"
#include "win32/window.h"

namespace kv::interactive {

namespace {

// The program's name: "korvane-today", or "korvane-setup" for the editor
// and any program not named korvane-*.
std::string ProgramName() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string name = n > 0 ? std::string(path, size_t(n)) : std::string();
    name = name.substr(name.rfind('/') + 1);
    if (name.rfind("korvane-", 0) != 0 || name.size() == 8)
        return "korvane-setup";
    return name;
}

// The window's title from the program's name: "korvane-today" gives
// "Korvane Today".
std::string WindowTitle() {
    std::string title = "Korvane " + ProgramName().substr(8);
    title[8] = char(std::toupper(static_cast<unsigned char>(title[8])));
    return title;
}

struct FrontEnd {
    SDL_Window* window = nullptr;
    SDL_Surface* shown = nullptr; // the window surface the screen was last put on
    // The composed screen as SDL sees it, kept while the screen's pixels
    // stay where they are: SDL works out how to copy from it to the window
    // once, not at every change.
    SDL_Surface* source = nullptr;
    int width = 0, height = 0, zoom = 1;
    bool stylusDown = false;
    bool exposed = true; // the host window needs the screen again
    bool closing = false;
    HWND closeTarget = nullptr;
    int closeAttempts = 0;
};

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void CannotOpen(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", kv::host::ProgramName(), what.c_str());
}

// Starts SDL's video on a display that is really there: the driver the
// caller named in SDL_VIDEODRIVER, else x11 on DISPLAY, else wayland on
// WAYLAND_DISPLAY. SDL's own fallbacks (offscreen, dummy) are never taken
// on its own, or the program would run unseen. False with one line on
// stderr.
bool OpenDisplay() {
    if (const char* asked = Env("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        CannotOpen(std::string("cannot start the video driver ") + asked + ": " + SDL_GetError());
        SDL_Quit();
        return false;
    }
    struct Candidate {
        const char* driver;
        const char* variable;
        const char* kind;
    };
    const Candidate candidates[] = {{"x11", "DISPLAY", "display"},
                                    {"wayland", "WAYLAND_DISPLAY", "Wayland display"}};
    std::string failed;
    for (const Candidate& c : candidates) {
        const char* display = Env(c.variable);
        if (!display)
            continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, c.driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        if (failed.empty())
            failed = std::string("cannot open ") + c.kind + " " + display;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (failed.empty())
        failed = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (run headless "
                 "with --script FILE, see --help)";
    CannotOpen(failed);
    SDL_Quit();
    return false;
}

// The zoom the window is shown at: the one asked, lowered (and said so)
// when it does not fit the display's usable area; the largest that fits
// when none was asked.
int ChooseZoom(int asked, int width, int height, const SDL_Rect& area) {
    int fits = LargestZoomThatFits(width, height, area.w, area.h);
    if (asked == 0)
        return fits;
    if (asked > fits) {
        std::fprintf(stderr,
                     "%s: --zoom %d does not fit the display's usable area of %dx%d; "
                     "using --zoom %d\n",
                     kv::host::ProgramName(), asked, area.w, area.h, fits);
        return fits;
    }
    return asked;
}

// Puts what changed of the device screen on the host window: the
// recomposed parts (all of it for a window surface that is new or lost
// its picture), scaled by the zoom, into the window's own surface, and
// only those parts to the display. On X11 that surface is shared memory
// the server reads (SDL's native framebuffer, see OpenWindowSurface): no
// frame goes through OpenGL, whose present of the whole window cost more
// than everything else a key press costs.
void Present(FrontEnd& fe) {
    if (fe.closing)
        return;
    kv::shell::CursorChanged(); // the wait indicator follows the cursor
    if (!kv::gdi::ScreenChanged() && !fe.exposed)
        return;
    kv::gdi::ScreenImage screen = kv::gdi::ComposeScreenImage();
    SDL_Surface* target = SDL_GetWindowSurface(fe.window);
    if (screen.width <= 0 || screen.height <= 0 || screen.pixels == nullptr || !target)
        return;
    SDL_Surface*& source = fe.source;
    if (source && (source->pixels != screen.pixels || source->w != screen.width ||
                   source->h != screen.height || source->pitch != screen.stride)) {
        SDL_FreeSurface(source);
        source = nullptr;
    }
    if (!source)
        source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(screen.pixels),
                                                    screen.width, screen.height, 32, screen.stride,
                                                    SDL_PIXELFORMAT_RGB888);
    if (!source)
        return;
    bool whole = fe.exposed || target != fe.shown;
    fe.exposed = false;
    fe.shown = target;
    SDL_Rect parts[std::max(kv::gdi::kMostScreenAreaRects, 1)];
    int count = 0;
    auto put = [&](SDL_Rect from) {
        SDL_Rect to{from.x * fe.zoom, from.y * fe.zoom, from.w * fe.zoom, from.h * fe.zoom};
        parts[count++] = to;
        if (fe.zoom == 1)
            SDL_BlitSurface(source, &from, target, &to);
        else
            SDL_BlitScaled(source, &from, target, &to); // nearest neighbour
    };
    if (whole) {
        put(SDL_Rect{0, 0, screen.width, screen.height});
    } else {
        for (int i = 0; i < screen.recomposed.count; ++i) {
            const RECT& r = screen.recomposed.rects[i];
            put(SDL_Rect{int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)});
        }
    }
    if (count > 0)
        SDL_UpdateWindowSurfaceRects(fe.window, parts, count);
}

// The window's surface, which Present draws on. On X11 it is SDL's
// native one (shared memory the X server reads, each part put as it
// changes); SDL would otherwise put a texture of OpenGL behind it, as it
// does for the other video drivers, which have no native one.
bool OpenWindowSurface(SDL_Window* window) {
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_GetWindowSurface(window) != nullptr;
}

// Host window pixels to screen pixels.
void ToScreen(const FrontEnd& fe, int hostX, int hostY, int* x, int* y) {
    *x = std::clamp(hostX / fe.zoom, 0, fe.width - 1);
    *y = std::clamp(hostY / fe.zoom, 0, fe.height - 1);
}

void BeginClosing(FrontEnd& fe) {
    if (fe.closing)
        return;
    fe.closing = true;
    SDL_HideWindow(fe.window);
    if (fe.stylusDown) {
        fe.stylusDown = false;
        SDL_CaptureMouse(SDL_FALSE);
    }
}

void Deliver(FrontEnd& fe, const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        BeginClosing(fe);
        return;
    }
    if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            BeginClosing(fe);
        else
            fe.exposed = true;
        return;
    }
    if (fe.closing)
        return; // the program is being cancelled; input would only get in the way
    int x = 0, y = 0;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || fe.stylusDown)
            break;
        fe.stylusDown = true;
        SDL_CaptureMouse(SDL_TRUE);
        ToScreen(fe, e.button.x, e.button.y, &x, &y);
        kv::win::InjectStylusDown(x, y);
        break;
    case SDL_MOUSEMOTION:
        if (!fe.stylusDown)
            break;
        ToScreen(fe, e.motion.x, e.motion.y, &x, &y);
        kv::win::InjectStylusMove(x, y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !fe.stylusDown)
            break;
        fe.stylusDown = false;
        SDL_CaptureMouse(SDL_FALSE);
        ToScreen(fe, e.button.x, e.button.y, &x, &y);
        kv::win::InjectStylusUp(x, y);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (UINT vk = VirtualKeyOf(e.key.keysym.sym))
            kv::win::InjectKey(vk, e.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT:
        for (char16_t unit : kv::FromUtf8(e.text.text))
            kv::win::InjectChar(unit);
        break;
    default: break;
    }
}

// The window a cancel goes to: the active one (a modal dialog or message
// box is active over its owner), else the topmost visible, enabled window.
HWND CancelTarget() {
    if (HWND active = GetActiveWindow())
        return active;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
        if (IsWindowVisible(h) && IsWindowEnabled(h) && !(ex & WS_EX_NOACTIVATE))
            return h;
    }
    return nullptr;
}

// One step of closing: IDCANCEL to the window in front; a window that
// stays is answered No next (a Yes/No question), then asked to close.
void CancelStep(FrontEnd& fe, uint32_t msUntilTimer) {
    HWND target = CancelTarget();
    if (!target) {
        // Nothing left to cancel: the program ends by its own timers, or
        // it would wait forever and is told to quit.
        if (msUntilTimer == UINT32_MAX)
            PostQuitMessage(0);
        else
            SDL_Delay(std::min<uint32_t>(msUntilTimer, 50));
        return;
    }
    if (target != fe.closeTarget) {
        fe.closeTarget = target;
        fe.closeAttempts = 0;
    }
    int step = fe.closeAttempts++ % 3;
    if (fe.closeAttempts > 3)
        SDL_Delay(20); // a window that ignores all three: keep asking, gently
    if (step == 2)
        PostMessageW(target, WM_CLOSE, 0, 0);
    else
        PostMessageW(target, WM_COMMAND, MAKEWPARAM(step == 0 ? IDCANCEL : IDNO, 0), 0);
}

bool Idle(void* context, uint32_t msUntilTimer) {
    FrontEnd& fe = *static_cast<FrontEnd*>(context);
    Present(fe);
    if (fe.closing) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            Deliver(fe, e);
        CancelStep(fe, msUntilTimer);
        return true;
    }
    // Wake at least every quarter second: where the display cannot be
    // waited on together with the requests of other programs on the same
    // device (bring this one to the front), that is when they are seen.
    const uint32_t kLongestWait = 250;
    SDL_Event e;
    if (WaitForInput(fe.window, &e, int(std::min(msUntilTimer, kLongestWait)))) {
        // The wait read all the display had sent: what else came with this
        // event is in SDL's queue already. Reading the display again for
        // each (SDL_PollEvent) would delay the answer to a key by as many
        // reads; what comes meanwhile is read at the next wait.
        Deliver(fe, e);
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
            Deliver(fe, e);
    }
    return true;
}

uint32_t Now(void*) {
    return SDL_GetTicks();
}

void Close(FrontEnd& fe) {
    if (fe.source)
        SDL_FreeSurface(fe.source);
    fe.source = nullptr;
    if (fe.window)
        SDL_DestroyWindow(fe.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

} // namespace

int LargestZoomThatFits(int screenWidth, int screenHeight, int areaWidth, int areaHeight) {
    const int kLargest = 8;
    int zoom = 1;
    while (zoom < kLargest && screenWidth * (zoom + 1) <= areaWidth &&
           screenHeight * (zoom + 1) <= areaHeight)
        ++zoom;
    return zoom;
}

int Run(const kv::host::Options& options, Entry entry, Prepare prepare) {
    if (!OpenDisplay())
        return 1;
    FrontEnd fe;
    fe.width = options.screenWidth;
    fe.height = options.screenHeight;
    SDL_Rect area{0, 0, fe.width, fe.height};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0)
        area = SDL_Rect{0, 0, fe.width * std::max(1, options.zoom),
                        fe.height * std::max(1, options.zoom)};
    fe.zoom = ChooseZoom(options.zoom, fe.width, fe.height, area);
    int w = fe.width * fe.zoom, h = fe.height * fe.zoom;
    SetWindowClass(ProgramName());
    // Placed inside the usable area (SDL's own centring uses the whole
    // display, panels included).
    fe.window = SDL_CreateWindow(WindowTitle().c_str(), area.x + std::max(0, (area.w - w) / 2),
                                 area.y + std::max(0, (area.h - h) / 2), w, h, SDL_WINDOW_SHOWN);
    if (!fe.window || !OpenWindowSurface(fe.window)) {
        std::string detail = SDL_GetError();
        Close(fe);
        CannotOpen("cannot open a window: " + detail);
        return 1;
    }
    if (prepare) {
        if (int result = prepare(options)) {
            Close(fe);
            return result;
        }
    }
    SetWindowIcon(fe.window, kv::res::ProgramInstance()); // the resources are there now
    SDL_StartTextInput();

    kv::win::SetScreen(fe.width, fe.height, kv::host::ScreenDpi(options));
    kv::win::HostLoop loop;
    loop.context = &fe;
    loop.idle = Idle;
    loop.now = Now;
    kv::win::SetHostLoop(loop);

    static WCHAR commandLine[] = u"";
    int result = entry(kv::res::ProgramInstance(), nullptr, commandLine, SW_SHOW);

    kv::win::SetHostLoop(kv::win::HostLoop{});
    Close(fe);
    return result;
}

} // namespace kv::interactive
