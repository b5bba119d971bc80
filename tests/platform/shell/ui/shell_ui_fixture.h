// Fixture of the shell chrome tests: a screen of either kind, recorder
// windows that note the commands, characters and keys they receive, taps,
// a message pump and small resource images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "win32/window.h"

namespace kv::test {

struct Received {
    std::vector<UINT> commands;
    std::u16string chars;
    std::vector<UINT> keysDown;
};
// What every recorder window received since the fixture started.
Received& Recorded();

struct ScreenKind {
    int width, height, dpi;
    int navigationBar, menuBar, inputPanel;
};
inline void PrintTo(const ScreenKind& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}
extern const ScreenKind kSmallScreen; // 240 x 320 at 96 dpi
extern const ScreenKind kLargeScreen; // 480 x 640 at 192 dpi

// Delivers everything queued (input, posted messages, paints).
void Pump();
void Tap(int x, int y);
void TapCentre(const RECT& r);
int CountWindowsOfClass(LPCWSTR className);
RECT WindowRectOf(HWND hwnd);

// A resource image (.res) of RCDATA and string-table entries.
struct ResourceEntry {
    WORD type;
    WORD name;
    std::vector<uint8_t> data;
};
std::vector<uint8_t> ResImage(const std::vector<ResourceEntry>& entries);
std::vector<uint8_t> Words(const std::vector<WORD>& words);
// The string-table block holding the strings of ids first .. first + n - 1
// (first a multiple of 16).
ResourceEntry StringBlock(WORD first, const std::vector<std::u16string>& strings);
// Registers the bytes as a module and keeps them for the process.
HINSTANCE RegisterImage(std::vector<uint8_t> bytes);
HINSTANCE ProgramResources();

class ShellUiTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    void UseScreen(const ScreenKind& screen);
    // A visible top-level recorder window (full screen unless given).
    HWND Recorder(LPCWSTR title = u"", HWND owner = nullptr);
    HWND RecorderAt(const RECT& r, LPCWSTR title, HWND owner);
    // Destroyed at TearDown.
    HWND Keep(HWND hwnd);

    ScreenKind screen_ = {};
    std::vector<HWND> windows_;
};

} // namespace kv::test
