// The platform assembled: the controls and the shell hand the window system
// what it calls them through (hooks.h) as the program loads, as a library's
// entry registers its classes. Linked whole into every program of the
// platform, since nothing calls it by name.
#include "win32/internal/hooks.h"

namespace {

bool InstallDrivers() {
    kv::win::AddSystemClasses(kv::controls::RegisterControls);
    kv::win::AddSystemClasses(kv::shell::RegisterShellWindows);
    kv::win::ShellDriver shell;
    shell.activeWindowChanged = kv::shell::ActiveWindowChanged;
    shell.windowDestroyed = kv::shell::WindowDestroyed;
    shell.cursorChanged = kv::shell::CursorChanged;
    kv::win::SetShellDriver(shell);
    return true;
}

[[maybe_unused]] const bool installed = InstallDrivers();

} // namespace
