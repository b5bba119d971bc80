// Update regions, WM_PAINT when the queue is empty, erasing and frames.
#include <gtest/gtest.h>

#include "tests/platform/win/test_windows.h"
#include "win32/gdi.h"
#include "win32/internal/gdi_bridge.h"

using namespace wintest;

namespace {

// Follows an update region from the moment it is invalidated to the pixels on the composed screen.
// Some tests ask GetUpdateRect directly, others run the loop and look at which messages came and
// what BeginPaint reported. The region is often emptied with ValidateRect first, so that what is
// found later can come only from the call under test.
class Paint : public WindowTest {};

TEST_F(Paint, InvalidRectanglesUniteWithinTheClientAndValidateClearsThem) {
    HWND w = Make("w", WS_POPUP, nullptr, {0, 0, 100, 80});
    ValidateRect(w, nullptr);
    RECT r;
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    RECT a{10, 10, 20, 20}, b{50, 5, 200, 30};
    InvalidateRect(w, &a, FALSE);
    // The result is one rectangle around both, including the gap between x 20 and 50: 10,5 to
    // 200,30 before the right side is cut to the client's 100.
    InvalidateRect(w, &b, FALSE);
    EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 100) << "clipped to the client area";
    EXPECT_EQ(r.bottom, 30);
    ValidateRect(w, nullptr);
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
}

TEST_F(Paint, PaintComesOnlyForVisibleWindowsAndErasesWhenAsked) {
    Watch({WM_PAINT, WM_ERASEBKGND});
    HWND hidden = Make("hidden", WS_POPUP);
    HWND shown = Make("shown", WS_POPUP | WS_VISIBLE);
    // Starts as TRUE so that the FALSE expected below must have come from BeginPaint.
    BOOL erasedFlag = TRUE;
    RECT painted{};
    OnMessage(shown, [&](HWND self, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps;
        // BeginPaint sends WM_ERASEBKGND itself, which is why the log shows the erase after the
        // paint message.
        BeginPaint(self, &ps);
        erasedFlag = ps.fErase;
        painted = ps.rcPaint;
        EndPaint(self, &ps);
        return 0;
    });
    InvalidateRect(hidden, nullptr, TRUE);
    EXPECT_EQ(RunLoop(), 99);
    EXPECT_EQ(Log(), (std::vector<std::string>{"shown:WM_PAINT", "shown:WM_ERASEBKGND"}));
    EXPECT_FALSE(erasedFlag) << "the class brush erased the background";
    EXPECT_EQ(painted.right, 100);
    ClearLog();
    RECT part{0, 0, 10, 10};
    InvalidateRect(shown, &part, FALSE);
    // Paints without running the loop, so the log and the painted rectangle can be checked
    // straight away.
    UpdateWindow(shown);
    EXPECT_EQ(Log(), (std::vector<std::string>{"shown:WM_PAINT"}))
        << "no erase without asking, and painted at once";
    EXPECT_EQ(painted.right, 10);
}

TEST_F(Paint, AWindowThatAnswersPaintWithoutPaintingIsNotAskedForever) {
    HWND w = Make("w", WS_POPUP | WS_VISIBLE);
    int paints = 0;
    OnMessage(w, [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_PAINT) {
            ++paints;
            // Neither BeginPaint nor ValidateRect is called, so the handler leaves the region as
            // it was. The loop must still come to an end after this one message.
            return 0;
        }
        return std::nullopt;
    });
    EXPECT_EQ(RunLoop(), 99);
    EXPECT_EQ(paints, 1);
}

TEST_F(Paint, ShowingAndResizingAskForAWholeRepaint) {
    HWND w = Make("w", WS_POPUP, nullptr, {0, 0, 50, 50});
    ValidateRect(w, nullptr);
    ShowWindow(w, SW_SHOW);
    RECT r;
    EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
    // Clears what showing the window asked for, so the next region has to come from the resize.
    ValidateRect(w, nullptr);
    MoveWindow(w, 0, 0, 80, 60, TRUE);
    EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
    EXPECT_EQ(r.right, 80);
    EXPECT_EQ(r.bottom, 60);
}

TEST_F(Paint, DefaultProcessingDrawsTheBorderAndErasesWithTheClassBrush) {
    HWND w = Make("w", WS_POPUP | WS_VISIBLE | WS_BORDER, nullptr, {20, 40, 60, 80});
    // The frame and background are drawn while the loop runs, so it has to finish before the
    // screen is composed.
    EXPECT_EQ(RunLoop(), 99);
    const kv::Pixmap& screen = kv::gdi::ComposeScreen();
    // Stops the test here if the screen is too narrow, before pixels up to x 59 are read.
    ASSERT_GE(screen.width, 60);
    EXPECT_EQ(screen.at(20, 40) & 0xFFFFFF, 0x000000u) << "the frame's corner";
    // The right edge of 60 is exclusive, so the last column of the frame is 59.
    EXPECT_EQ(screen.at(59, 60) & 0xFFFFFF, 0x000000u) << "the frame's right side";
    EXPECT_EQ(screen.at(40, 60) & 0xFFFFFF, 0xFFFFFFu) << "the client, erased white";
    DestroyWindow(w);
}

} // namespace
