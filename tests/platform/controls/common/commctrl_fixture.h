// A parent window that records the notices of the control under test, and
// stylus taps delivered through the window system's input queue.
#pragma once

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/internal/host_loop.h"
#include "win32/window.h"

struct Notice {
    UINT message = 0; // WM_NOTIFY or WM_COMMAND
    UINT code = 0;
    HWND from = nullptr;
    UINT_PTR id = 0;
    int item = -1;
    int subItem = -1;
    UINT newState = 0;
    UINT oldState = 0;
    UINT changed = 0;
    WORD key = 0;
    int tabSelection = -1; // TCM_GETCURSEL of the sender when told
    int comboSelection = -1;
};

class CommctrlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    HWND Create(LPCWSTR className, DWORD style, int x, int y, int width, int height, int id = 100);
    // Delivers everything queued, paints included.
    void Pump();
    // A tap at a client point of hwnd, through the input queue.
    void Tap(HWND hwnd, int x, int y);
    // Holds the virtual Ctrl key down or lets it go.
    void HoldControl(bool down);

    std::vector<Notice> NoticesOf(UINT code) const;
    // The codes told, in order, without the display requests that painting asks.
    std::vector<UINT> Codes() const;

    HWND parent = nullptr;
    std::vector<Notice> notices;
    // LVN_GETDISPINFOW answers; unset: the text "r<row>c<column>" and image row.
    std::function<void(NMLVDISPINFOW*)> answerCell;
    LRESULT selChangingAnswer = 0;
    // Runs after each WM_NOTIFY is recorded (for parents that act on it).
    std::function<void(NMHDR*)> afterNotice;

  public:
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

// LVM_* helpers.
int InsertRow(HWND list, int index, LPCWSTR text, LPARAM param = 0);
void InsertColumns(HWND list, int count, int width);
void SetState(HWND list, int index, UINT state, UINT mask);
std::vector<int> SelectedRows(HWND list);
std::u16string ItemText(HWND list, int index, int subItem);
