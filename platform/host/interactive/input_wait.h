// The interactive front end's wait for what comes next: an event of the
// window (input, exposure, closing) or a request of another program of
// the device.
#pragma once

#include <SDL.h>

namespace kv::interactive {

// Takes the next event into e, waiting at most ms for one; false when none
// came (ms passed, or another program's request arrived, which the message
// loop takes up once the host returns). On X11 the wait is one poll of the
// display's connection and the request sockets together, so either wakes it
// at once; elsewhere SDL waits for its events alone and requests are seen
// when the wait ends.
bool WaitForInput(SDL_Window* window, SDL_Event* e, int ms);

} // namespace kv::interactive
