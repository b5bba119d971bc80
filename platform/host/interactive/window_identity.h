// What the desktop knows the host window by: its class (the desktop entry's
// StartupWMClass) and the program's icon.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "win32/internal/pixmap.h"
#include "win32/types.h"

namespace kv::interactive {

// The sizes the window's icon is offered in, smallest first.
inline constexpr int kWindowIconSizes[] = {16, 32, 48};

// The class of the windows that are about to be created (X11 WM_CLASS and
// the Wayland application id): the program's name, "korvane-setup".
void SetWindowClass(const std::string& programName);

// Icon group 100 of module at each of kWindowIconSizes (an image of that
// size from the group, else the nearest scaled); empty without the group.
std::vector<Pixmap> ProgramIconImages(HINSTANCE module);

// Gives window the program's icon: SDL's one image (the largest) and, on
// X11, _NET_WM_ICON with every size, so the desktop picks the one it shows.
void SetWindowIcon(SDL_Window* window, HINSTANCE module);

} // namespace kv::interactive
