// Host keys to device virtual keys.
#pragma once

#include <SDL.h>

#include "win32/types.h"

namespace kv::interactive {

// The virtual key of a host key; 0 for keys the device has not.
UINT VirtualKeyOf(SDL_Keycode key);

} // namespace kv::interactive
