// What the window system calls the parts above it through (hooks.h): the
// shell's callbacks and the registrars of the system's other classes.
#include <vector>

#include "platform/win/window_state.h"
#include "win32/internal/hooks.h"

namespace kv::win {

namespace {

ShellDriver& Shell() {
    static ShellDriver driver;
    return driver;
}

struct Registrars {
    std::vector<void (*)()> list;
    bool run = false;
};
Registrars& SystemClasses() {
    static Registrars registrars;
    return registrars;
}

} // namespace

void SetShellDriver(const ShellDriver& driver) {
    Shell() = driver;
}

void AddSystemClasses(void (*registerClasses)()) {
    Registrars& r = SystemClasses();
    r.list.push_back(registerClasses);
    if (r.run)
        registerClasses();
}

void RegisterSystemClasses() {
    Registrars& r = SystemClasses();
    r.run = true;
    for (auto registerClasses : r.list)
        registerClasses();
}

void ShellActiveWindowChanged(HWND active) {
    if (Shell().activeWindowChanged)
        Shell().activeWindowChanged(active);
}

void ShellWindowDestroyed(HWND hwnd) {
    if (Shell().windowDestroyed)
        Shell().windowDestroyed(hwnd);
}

void ShellCursorChanged() {
    if (Shell().cursorChanged)
        Shell().cursorChanged();
}

} // namespace kv::win
