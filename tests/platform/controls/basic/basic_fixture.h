// A parent window that records what the control under test tells it, and
// input delivered through the window system's queue.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/window.h"

struct Told {
    UINT message = 0; // WM_COMMAND, WM_NOTIFY or WM_VSCROLL
    UINT code = 0;    // notification code, or the scroll request
    int id = 0;
    HWND from = nullptr;
    int position = 0; // WM_VSCROLL position; UDN_DELTAPOS iPos
    int delta = 0;    // UDN_DELTAPOS iDelta
};

class BasicControlsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    HWND Create(LPCWSTR className, LPCWSTR text, DWORD style, int x, int y, int width, int height,
                int id, HINSTANCE instance = nullptr);
    void Pump();
    void Tap(HWND hwnd, int x, int y);
    void Down(HWND hwnd, int x, int y);
    void Move(HWND hwnd, int x, int y);
    void Up(HWND hwnd, int x, int y);
    // Lets virtual time pass (timers fire), in steps of 10 ms.
    void Advance(uint32_t ms);
    void Key(UINT vk);
    void Type(const std::u16string& text);
    std::u16string Text(HWND hwnd);
    // The codes of the WM_COMMAND notices, in order.
    std::vector<UINT> Commands() const;
    std::vector<Told> ToldOf(UINT message) const;
    // The control's own fields of the state dump.
    std::string Dump(HWND hwnd);

    HWND parent = nullptr;
    std::vector<Told> told;
    LRESULT deltaPosAnswer = 0;

  public:
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

// The program's resources as a module (bitmaps 109 ...).
HINSTANCE ProgramModule();
