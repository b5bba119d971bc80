#include "platform/host/interactive/input_wait.h"

#include <poll.h>

#include <vector>

#include "win32/internal/host_loop.h"

// Last: X11's headers define None, Bool and Status as macros.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace kv::interactive {

namespace {

// The descriptor of the window's X connection, or -1 on another driver.
int DisplayConnection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return -1;
    return ConnectionNumber(info.info.x11.display);
}

} // namespace

bool WaitForInput(SDL_Window* window, SDL_Event* e, int ms) {
    // Polling pumps SDL: every event Xlib had read or can read now is in
    // SDL's queue afterwards, so a quiet connection means no input waits.
    if (SDL_PollEvent(e))
        return true;
    int display = DisplayConnection(window);
    if (display < 0)
        return SDL_WaitEventTimeout(e, ms) != 0;
    std::vector<pollfd> waits{{display, POLLIN, 0}};
    for (int fd : kv::win::ForeignRequestDescriptors())
        waits.push_back({fd, POLLIN, 0});
    poll(waits.data(), waits.size(), ms);
    return SDL_PollEvent(e) != 0;
}

} // namespace kv::interactive
