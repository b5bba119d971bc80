// Runs a program headless for end-to-end tests: the entry (the program's
// own WinMain, or a test's) runs in a child process on a device folder with
// a script (the steps of platform/host/headless/script.h). The child is a
// fork of the test process: its window system starts empty, but the rest of
// the process-wide state (the product's own) is what the test process had.
// Tests that also change that state in-process belong in another test
// program, or must leave it as they found it (ctest runs each test in a
// process of its own, so only a run of the whole binary would show it).
//
//   kv::test::TempDevice device;                     // or any device folder
//   auto run = kv::test::RunProgram("tap 1002\ndump add\ntap 2\n", {.deviceDir = device.Dir()});
//   EXPECT_EQ(run.exitCode, 0) << run.output;
//   std::string json = run.dumps["add"];             // the `dump add` step
//
// `dump NAME` and `shot NAME` files are collected by name; `check NAME`
// steps call options.checks[NAME] inside the child, at that moment of the
// run (return false, optionally with a message, to fail the run with exit
// code 2). Exit codes besides the program's: 2 a step failed or the script
// is malformed, 3 the script ran out while the program waits, 4 the
// program ended before the script did, 70 the child could not start.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "win32/types.h"

namespace kv::test {

struct HeadlessOptions {
    std::string deviceDir; // empty: a fresh empty device, removed afterwards
    int screenWidth = 480; // 240 x 320 runs at 96 dpi
    int screenHeight = 640;
    bool failMenuBar = false;
    size_t addressSpaceLimit = 0; // bytes of address space the child may have; 0: no limit
    bool closeWhenDone = false;   // a program that runs until it is closed
    std::map<std::string, std::function<bool(std::string& message)>> checks;
};

struct HeadlessRun {
    int exitCode = -1;
    std::string output;                       // what the run wrote to stderr
    std::map<std::string, std::string> dumps; // dump and shot files by name
};

using ProgramEntry = int(WINAPI*)(HINSTANCE, HINSTANCE, LPWSTR, int);

// A test's own entry; no program resources are registered.
HeadlessRun RunHeadlessEntry(ProgramEntry entry, const std::string& script,
                             const HeadlessOptions& options = {});
// The program itself: WinMain with the program's resources (link kv_app and
// kv_resources).
HeadlessRun RunProgram(const std::string& script, const HeadlessOptions& options = {});

// A check (options.checks["box"] = SayAndAnswerMessageBox): the open message
// box's text goes to the run's output as "box: TEXT", and the box is answered OK.
bool SayAndAnswerMessageBox(std::string& message);

} // namespace kv::test
