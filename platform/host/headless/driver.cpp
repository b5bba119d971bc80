#include "platform/host/headless/driver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "win32/internal/device_clock.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/utf8.h"
#include "win32/internal/window_host.h"
#include "win32/window.h"

namespace kv::headless {

namespace {

struct Driver {
    const std::vector<Step>* steps = nullptr;
    const DriverConfig* config = nullptr;
    size_t next = 0;
    uint32_t clock = 0;
    bool waiting = false;
    uint32_t waitUntil = 0;
    bool finished = false; // every step was carried out
    uint32_t finishedAt = 0;
    bool closed = false;  // closeWhenDone: WM_CLOSE was sent
    bool holding = false; // hold-at: the stylus is lifted when the wait ends
    POINT holdAt = {0, 0};
    int broadcastsSeen = 0; // foreign broadcasts counted by await-broadcast
};

// How long pending timers may still run once the steps are done.
constexpr uint32_t kTimeAfterLastStep = 60000;
Driver driver;

std::string Utf8(const std::u16string& s) {
    return kv::ToUtf8(s.c_str());
}

std::string WindowName(HWND hwnd) {
    if (!hwnd)
        return "none";
    WCHAR cls[128] = {}, title[256] = {};
    GetClassNameW(hwnd, cls, 128);
    GetWindowTextW(hwnd, title, 256);
    return "class \"" + Utf8(cls) + "\", title \"" + Utf8(title) + "\"";
}

[[noreturn]] void Fail(const Step& step, const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%d: %s\n", driver.config->scriptName.c_str(), step.line,
                 message.c_str());
    kv::win::EndProgram(2);
}

std::string OutputPath(const std::string& name) {
    const std::string& dir = driver.config->outputDir;
    if (dir.empty() || name.front() == '/')
        return name;
    return dir + "/" + name;
}

bool Visible(HWND hwnd) {
    return IsWindowVisible(hwnd) != FALSE;
}

// The parent of a child window (not the owner of a popup).
HWND ParentOf(HWND hwnd) {
    return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
}

HWND FindById(HWND root, int id) {
    for (HWND c = GetWindow(root, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!Visible(c))
            continue;
        if (GetDlgCtrlID(c) == id)
            return c;
        if (HWND found = FindById(c, id))
            return found;
    }
    return nullptr;
}

int OwnerDepth(HWND hwnd) {
    int depth = 0;
    for (HWND o = GetWindow(hwnd, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
        ++depth;
    return depth;
}

bool OwnedBy(HWND hwnd, HWND owner) {
    for (HWND o = GetWindow(hwnd, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
        if (o == owner)
            return true;
    return false;
}

// The windows a `tap ID` searches, in order: the active window's visible
// owned popups (deepest first), the active window, then its owners while
// they are enabled.
std::vector<HWND> SearchRoots() {
    std::vector<HWND> roots;
    HWND active = GetActiveWindow();
    if (!active)
        return roots;
    std::vector<HWND> owned;
    for (HWND t = GetWindow(GetDesktopWindow(), GW_CHILD); t; t = GetWindow(t, GW_HWNDNEXT))
        if (Visible(t) && OwnedBy(t, active))
            owned.push_back(t);
    std::stable_sort(owned.begin(), owned.end(),
                     [](HWND a, HWND b) { return OwnerDepth(a) > OwnerDepth(b); });
    roots = owned;
    roots.push_back(active);
    for (HWND o = GetWindow(active, GW_OWNER); o && IsWindowEnabled(o) && Visible(o);
         o = GetWindow(o, GW_OWNER))
        roots.push_back(o);
    return roots;
}

// The middle of the part of hwnd that its parents leave visible.
bool VisibleMiddle(HWND hwnd, POINT* out) {
    RECT r;
    GetWindowRect(hwnd, &r);
    for (HWND p = ParentOf(hwnd); p; p = ParentOf(p)) {
        RECT client;
        GetClientRect(p, &client);
        POINT o{0, 0};
        ClientToScreen(p, &o);
        r.left = std::max(r.left, o.x);
        r.top = std::max(r.top, o.y);
        r.right = std::min(r.right, o.x + client.right);
        r.bottom = std::min(r.bottom, o.y + client.bottom);
    }
    if (r.left >= r.right || r.top >= r.bottom)
        return false;
    *out = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return true;
}

void TapControl(const Step& step, HWND control, const std::string& what) {
    POINT p;
    if (!VisibleMiddle(control, &p))
        Fail(step, what + " is not on the screen");
    HWND hit = WindowFromPoint(p);
    if (hit != control && !IsChild(control, hit))
        Fail(step, what + " is covered by " + WindowName(hit));
    kv::win::InjectStylusDown(int(p.x), int(p.y));
    kv::win::InjectStylusUp(int(p.x), int(p.y));
}

void Tap(const Step& step) {
    for (HWND root : SearchRoots())
        if (HWND control = FindById(root, step.id)) {
            TapControl(step, control, "control " + std::to_string(step.id));
            return;
        }
    Fail(step, "no visible control " + std::to_string(step.id) + " in the active window (" +
                   WindowName(GetActiveWindow()) + ")");
}

void Answer(const Step& step) {
    HWND box = kv::win::OpenMessageBox();
    if (!box)
        Fail(step, "no message box is open");
    HWND button = GetDlgItem(box, step.id);
    if (!button)
        Fail(step, "the message box has no such button");
    TapControl(step, button, "the message box's button");
}

void Key(const Step& step) {
    if (step.keyMode != KeyMode::Up)
        kv::win::InjectKey(step.vk, true);
    if (step.keyMode != KeyMode::Down)
        kv::win::InjectKey(step.vk, false);
}

void WriteText(const Step& step, const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f)
        ok = std::fclose(f) == 0 && ok;
    if (!ok)
        Fail(step, "cannot write " + path);
}

// Waits in real time until a broadcast of another program has been handled
// since the last such step (one that came meanwhile counts).
void AwaitBroadcast(const Step& step) {
    using namespace std::chrono;
    auto deadline = steady_clock::now() + milliseconds(step.ms);
    for (;;) {
        kv::win::TakeForeignBroadcasts();
        int handled = kv::win::ForeignBroadcastsHandled();
        if (handled > driver.broadcastsSeen) {
            driver.broadcastsSeen = handled;
            return;
        }
        if (steady_clock::now() >= deadline)
            Fail(step, "no broadcast");
        std::this_thread::sleep_for(milliseconds(10));
    }
}

// The screen kept as the interactive front end keeps it: recomposed where it
// changed whenever the program waits.
void KeepScreen() {
    if (kv::gdi::ScreenChanged())
        kv::gdi::ComposeScreenImage();
}

// Whether the kept screen differs from a whole recomposition: a change that
// did not report its area ("" when they are the same).
std::string KeptScreenDiffers() {
    kv::gdi::ScreenImage kept = kv::gdi::ComposeScreenImage();
    if (!kept.pixels)
        return "";
    std::vector<uint32_t> pixels;
    const auto* bytes = reinterpret_cast<const uint8_t*>(kept.pixels);
    for (int y = 0; y < kept.height; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(bytes + size_t(y) * size_t(kept.stride));
        pixels.insert(pixels.end(), row, row + kept.width);
    }
    const Pixmap& whole = kv::gdi::ComposeScreen();
    for (size_t i = 0; i < pixels.size() && i < whole.pixels.size(); ++i)
        if (pixels[i] != whole.pixels[i])
            return "the screen recomposed where it changed differs from a whole recomposition at " +
                   std::to_string(i % size_t(kept.width)) + "," +
                   std::to_string(i / size_t(kept.width)) +
                   " (a change that did not report its area)";
    return "";
}

// Carries out one step; true when it gave the program something to do.
bool Perform(const Step& step) {
    switch (step.kind) {
    case StepKind::Tap: Tap(step); return true;
    case StepKind::TapAt:
        kv::win::InjectStylusDown(step.x, step.y);
        kv::win::InjectStylusUp(step.x, step.y);
        return true;
    case StepKind::HoldAt:
        kv::win::InjectStylusDown(step.x, step.y);
        driver.holding = true;
        driver.holdAt = POINT{step.x, step.y};
        driver.waiting = true;
        driver.waitUntil = driver.clock + step.ms;
        return true;
    case StepKind::Type:
        for (char16_t c : step.text)
            kv::win::InjectChar(c);
        return true;
    case StepKind::Key: Key(step); return true;
    case StepKind::Answer: Answer(step); return true;
    case StepKind::Wait:
        driver.waiting = true;
        driver.waitUntil = driver.clock + step.ms;
        return false;
    case StepKind::Dump:
        WriteText(step, OutputPath(step.name), kv::win::DumpWindowTree() + "\n");
        return false;
    case StepKind::Shot: {
        std::string differs = KeptScreenDiffers();
        if (!differs.empty())
            Fail(step, differs);
        if (!kv::gdi::WriteScreenPng(OutputPath(step.name).c_str()))
            Fail(step, "cannot write " + OutputPath(step.name));
        return false;
    }
    case StepKind::AwaitBroadcast: AwaitBroadcast(step); return true;
    case StepKind::Check: {
        auto it = driver.config->checks.find(step.name);
        if (it == driver.config->checks.end())
            Fail(step, "no check named \"" + step.name + "\"");
        std::string message;
        if (!it->second(message))
            Fail(step, "check " + step.name + " failed" + (message.empty() ? "" : ": " + message));
        return false;
    }
    }
    return false;
}

bool Idle(void*, uint32_t msUntilTimer) {
    KeepScreen();
    const std::vector<Step>& steps = *driver.steps;
    for (;;) {
        if (driver.waiting) {
            uint32_t left = driver.waitUntil - driver.clock;
            if (msUntilTimer <= left) {
                driver.clock += msUntilTimer;
                return true;
            }
            // The program gets a turn at the end of the wait, for what fell
            // due meanwhile (the shell's background timers among them).
            driver.clock = driver.waitUntil;
            driver.waiting = false;
            if (driver.holding) {
                driver.holding = false;
                kv::win::InjectStylusUp(int(driver.holdAt.x), int(driver.holdAt.y));
            }
            return true;
        }
        if (driver.next >= steps.size())
            break;
        if (Perform(steps[driver.next++]))
            return true;
    }
    // A program that runs until it is closed is closed once the steps are done.
    if (driver.config->closeWhenDone && !driver.closed) {
        driver.closed = true;
        if (HWND active = GetActiveWindow()) {
            PostMessageW(active, WM_CLOSE, 0, 0);
            return true;
        }
    }
    // Past the last step only pending timers move the clock, and only so far:
    // a timer that repeats forever does not keep a finished script alive.
    if (!driver.finished) {
        driver.finished = true;
        driver.finishedAt = driver.clock;
    }
    if (msUntilTimer != UINT32_MAX &&
        driver.clock + msUntilTimer - driver.finishedAt <= kTimeAfterLastStep) {
        driver.clock += msUntilTimer;
        return true;
    }
    std::fflush(stdout);
    int line = steps.empty() ? 0 : steps.back().line;
    std::fprintf(stderr, "%s:%d: the script ran out while the program waits (active window: %s)\n",
                 driver.config->scriptName.c_str(), line, WindowName(GetActiveWindow()).c_str());
    return false;
}

uint32_t Clock(void*) {
    return driver.clock;
}

// The device's clock under the driver: a fixed start moved by the virtual
// clock, so that dumps and shots do not depend on the host's time.
const SYSTEMTIME kDeviceClockStart = {2026, 1, 4, 1, 10, 0, 0, 0}; // Thursday 1/1/2026 10:00

uint32_t DeviceClockElapsed() {
    return driver.clock;
}

} // namespace

int RunScript(const std::vector<Step>& steps, Entry entry, const DriverConfig& config) {
    driver = Driver{};
    driver.steps = &steps;
    driver.config = &config;
    kv::win::HostLoop loop;
    loop.idle = Idle;
    loop.now = Clock;
    kv::win::SetHostLoop(loop);
    kv::device::SetVirtualDeviceClock(kDeviceClockStart, DeviceClockElapsed);
    static WCHAR commandLine[] = u"";
    int code = entry(config.instance, nullptr, commandLine, SW_SHOW);
    kv::device::SetVirtualDeviceClock(SYSTEMTIME{}, nullptr);
    kv::win::SetHostLoop(kv::win::HostLoop{});
    // A second editor on the device ends at once: its script is not for it.
    if (driver.next < steps.size() && !kv::win::ClaimRefused()) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s:%d: the program ended (exit value %d) before this step\n",
                     config.scriptName.c_str(), steps[driver.next].line, code);
        return 4;
    }
    return code;
}

} // namespace kv::headless
