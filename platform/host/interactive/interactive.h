// The interactive front end: an SDL2 window showing the device screen.
#pragma once

#include "platform/host/options.h"
#include "win32/types.h"

namespace kv::interactive {

// The program's entry (WinMain's signature).
using Entry = int(WINAPI*)(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);

// Runs the program (WinMain) in a window; returns its exit value, or 1 with a
// message on stderr when no display is available.
int Run(const kv::host::Options& options);
// The same with another entry in place of WinMain (tests).
int Run(const kv::host::Options& options, Entry entry);

} // namespace kv::interactive
