// How a front end drives the window system: it is asked for input whenever
// the message loop would wait, and it delivers stylus, keys and text.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/types.h"

namespace kv::win {

struct HostLoop {
    void* context = nullptr;
    // The loop has nothing to do. msUntilTimer is the time to the next due
    // timer (UINT32_MAX when none). The host delivers input or advances its
    // clock, then returns true; false means no input will ever come (the
    // headless script ran out) and the program ends with a failure: the
    // window system ends the process with code 3 (EndProgram, window_host.h).
    // Without a host loop the window system sleeps until the next timer, or
    // ends with 3 when there is none. A host that waits for real input
    // should come back within about 250 ms even when no timer is due: each
    // wait also takes up requests of other programs on the device (a second
    // start bringing this one to the front); a host that can wait on
    // descriptors wakes at once on ForeignRequestDescriptors instead.
    bool (*idle)(void* context, uint32_t msUntilTimer) = nullptr;
    // The clock in milliseconds (real, or virtual under the headless driver).
    uint32_t (*now)(void* context) = nullptr;
};
void SetHostLoop(const HostLoop& loop);

// The descriptors on which requests of other programs of the device arrive
// (the program's listening sockets and the connections they took): when
// one is readable, the host returns from idle and the loop takes them up.
// They change as windows come and go; asked again before each wait.
std::vector<int> ForeignRequestDescriptors();

// Screen size in pixels and dots per inch (96 for 240 x 320, 192 for
// 480 x 640); also tells GDI. Called once before any window exists.
void SetScreen(int width, int height, int dpi);

// Input, in screen pixels. A tap is a down and an up at the same place.
void InjectStylusDown(int x, int y);
void InjectStylusMove(int x, int y);
void InjectStylusUp(int x, int y);
void InjectKey(UINT vk, bool down);
void InjectChar(WCHAR ch);

// Failure injection for tests: the next SHCreateMenuBar calls fail.
void SetMenuBarFailure(bool fail);
// Whether SetMenuBarFailure(true) is in effect (asked by SHCreateMenuBar).
bool MenuBarFailureSet();

} // namespace kv::win
