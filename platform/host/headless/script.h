// Scripts of the headless driver: one step a line; '#' starts a comment
// line, blank lines are skipped.
//
//   tap ID            taps the middle of control ID of the active window, also
//                     searching its owned popups (deepest first) and its
//                     enabled owners
//   tap-at X Y        taps screen pixel X, Y
//   hold-at X Y MS    presses screen pixel X, Y for MS milliseconds of
//                     virtual time (timers fire meanwhile), then lifts
//   type TEXT         sends the rest of the line (UTF-8) as WM_CHAR to the focus
//   key NAME [down|up]  presses (or only holds / releases) a key: Backspace,
//                     Enter, Delete, Tab, Escape, Space, Left, Right, Up, Down,
//                     Home, End, PageUp, PageDown, Ctrl, Shift
//   answer yes|no|ok|cancel  taps that button of the open message box
//   wait MS           lets MS milliseconds of virtual time pass (timers fire)
//   dump FILE         writes the window tree as JSON
//   shot FILE         writes the screen as PNG
//   check NAME        runs a check a test registered under NAME
//   await-broadcast SECONDS  waits in real time, at most SECONDS, until a
//                     broadcast sent by another program of the device has
//                     been handled since the start or the last such step
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/types.h"

namespace kv::headless {

enum class StepKind {
    Tap,
    TapAt,
    HoldAt,
    Type,
    Key,
    Answer,
    Wait,
    Dump,
    Shot,
    Check,
    AwaitBroadcast
};
enum class KeyMode { Press, Down, Up };

struct Step {
    StepKind kind = StepKind::Wait;
    int line = 0;
    int id = 0;          // tap; answer: the button id
    int x = 0, y = 0;    // tap-at, hold-at
    std::u16string text; // type
    UINT vk = 0;         // key
    KeyMode keyMode = KeyMode::Press;
    uint32_t ms = 0;  // wait, hold-at; await-broadcast: the longest real wait
    std::string name; // dump, shot: the file; check: the check's name
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Parses a whole script; false with the first error's line and message.
bool ParseScript(const std::string& text, std::vector<Step>& steps, ScriptError& error);
// The virtual key of a key name (case-insensitive), 0 when unknown.
UINT KeyByName(const std::string& name);

} // namespace kv::headless
