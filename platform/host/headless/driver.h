// The headless driver: runs the program's entry with a script of steps
// (script.h) as its only input. Whenever the message loop would wait, the
// driver carries out the next steps; time is virtual: it moves only by
// `wait` and, once the steps are done, to the next pending timer (for at
// most 60 seconds of virtual time after the last step). Whenever the program
// waits, the screen is recomposed where it changed, as the interactive front
// end does; each `shot` first checks that screen against a whole
// recomposition.
//
// Exit codes besides the program's own:
//   2  a step cannot be carried out (message "FILE:LINE: ..." on stderr),
//      or a shot finds the screen recomposed where it changed unlike a
//      whole recomposition (a change that did not report its area)
//   3  the script ran out while the program still waits with no timer
//      pending, or with timers still firing 60 virtual seconds after the
//      last step (the message names the active window's class and title)
//   4  the program ended before the script did (the message names the
//      first step not run)
// The run is the process's last act: the codes 2 and 3 end the process from
// inside the program's message loop.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host/headless/script.h"
#include "win32/types.h"

namespace kv::headless {

using Entry = int(WINAPI*)(HINSTANCE, HINSTANCE, LPWSTR, int);

struct DriverConfig {
    std::string scriptName = "script"; // for messages
    std::string outputDir;             // relative dump and shot files go here; "" = cwd
    HINSTANCE instance = nullptr;      // handed to the entry
    // Once the steps are done, WM_CLOSE goes to the active window once (a
    // program that runs until it is closed, whatever its timers); the run
    // then fails with 3 only when the program still waits after it.
    bool closeWhenDone = false;
    // `check NAME` steps: false fails the run with code 2 and the message.
    std::map<std::string, std::function<bool(std::string& message)>> checks;
};

int RunScript(const std::vector<Step>& steps, Entry entry, const DriverConfig& config);

} // namespace kv::headless
