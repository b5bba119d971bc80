// The interactive front end: an SDL2 window showing the device screen.
#pragma once

#include "platform/host/options.h"
#include "win32/types.h"

namespace kv::interactive {

// The program's entry (WinMain's signature).
using Entry = int(WINAPI*)(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
// What the program does once its window is open and before the entry runs
// (mounting the device): 0 to go on, else the exit value.
using Prepare = int (*)(const kv::host::Options& options);

// Runs entry in a window on a real display (x11 or wayland; another SDL
// video driver only when SDL_VIDEODRIVER names it) and returns its exit
// value. When no display can be opened: one line on stderr naming it, and
// 1, before prepare has run.
int Run(const kv::host::Options& options, Entry entry, Prepare prepare = nullptr);

// The largest zoom (1 to 8) at which a screen of screenWidth x screenHeight
// fits an area of areaWidth x areaHeight; 1 when none does.
int LargestZoomThatFits(int screenWidth, int screenHeight, int areaWidth, int areaHeight);

} // namespace kv::interactive
