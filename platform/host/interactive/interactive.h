// The interactive front end: an SDL2 window showing the device screen.
#pragma once

#include "platform/host/options.h"

namespace kv::interactive {
// Runs the program (WinMain) in a window; returns its exit value, or 1 with a
// message on stderr when no display is available.
int Run(const kv::host::Options& options) __attribute__((weak));
} // namespace kv::interactive
