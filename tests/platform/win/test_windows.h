// A window class of the tests whose procedure logs chosen messages and
// defers to per-window handlers, and a host loop with a virtual clock that
// runs queued actions whenever the message loop waits.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "win32/internal/host_loop.h"
#include "win32/internal/window_host.h"
#include "win32/window.h"

namespace wintest {

// A handler answers a message (a value) or lets the default happen (nullopt).
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

extern const WCHAR kClass[];

// Creates a test window named name (the name is its text and its log label).
HWND Make(const std::string& name, DWORD style, HWND parent = nullptr, RECT r = {0, 0, 100, 100},
          int id = 0, DWORD exStyle = 0);
void OnMessage(HWND hwnd, Handler handler);
std::string NameOf(HWND hwnd);

// Messages of these kinds are logged as "name:MESSAGE" (e.g. "a:WM_SETFOCUS").
void Watch(std::set<UINT> messages);
std::vector<std::string>& Log();
void ClearLog();

// The host loop: each wait runs the next action; with none left a pending
// timer is awaited on the virtual clock, else the loop gets WM_QUIT(99).
void QueueAction(std::function<void()> action);
uint32_t& Clock();
void InstallHost();

// Runs a message loop until WM_QUIT; returns its exit value.
int RunLoop();

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace wintest
