// Statics: text, pictures from the instance's bitmaps, STM_SETIMAGE.
#include "tests/platform/controls/basic/basic_fixture.h"

#include "win32/internal/gdi_bridge.h"

using StaticTest = BasicControlsTest;

// Follows who owns the bitmap. One that the control loaded itself is freed by the control when
// replaced, while one handed over by STM_SETIMAGE remains the caller's and is given back.
TEST_F(StaticTest, PictureLoadsItsBitmapFromTheInstanceAndTakesItsSize) {
    // A first unit of 0xFFFF marks the next one as a resource number instead of text, here bitmap
    // 114.
    const WCHAR name[] = {0xFFFF, 114, 0};
    HWND gear = Create(WC_STATICW, name, SS_BITMAP, 4, 4, 24, 22, -1, ProgramModule());
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(SendMessageW(gear, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(kv::gdi::IsBitmap(bitmap));
    RECT r;
    GetClientRect(gear, &r);
    // The control was created as 24 by 22, but the bitmap's own 18 by 18 wins.
    EXPECT_EQ(std::make_pair(r.right, r.bottom), std::make_pair(LONG(18), LONG(18)));
    EXPECT_EQ(Text(gear), u"") << "the resource number is not text";
    EXPECT_NE(Dump(gear).find("\"bitmap\":114"), std::string::npos) << Dump(gear);

    HBITMAP other = CreateBitmap(10, 12, 1, 32, nullptr);
    // Counted after other is created, so the only difference the next message can make is the
    // control's own bitmap going away.
    int before = kv::gdi::LiveObjectCount();
    EXPECT_EQ(SendMessageW(gear, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(other)), 0)
        << "its own bitmap it frees itself";
    EXPECT_EQ(kv::gdi::LiveObjectCount(), before - 1);
    EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageW(gear, STM_GETIMAGE, IMAGE_BITMAP, 0)), other);
    GetClientRect(gear, &r);
    EXPECT_EQ(std::make_pair(r.right, r.bottom), std::make_pair(LONG(10), LONG(12)));
    EXPECT_EQ(SendMessageW(gear, STM_SETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(other))
        << "a caller's bitmap goes back to the caller";
    DeleteObject(other);
}

// A number with no bitmap behind it still gives a control that answers messages, just with no
// image.
TEST_F(StaticTest, MissingBitmapLeavesAnEmptyPicture) {
    const WCHAR name[] = {0xFFFF, 4321, 0};
    HWND none = Create(WC_STATICW, name, SS_BITMAP, 4, 4, 24, 22, -1, ProgramModule());
    EXPECT_EQ(SendMessageW(none, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
}

TEST_F(StaticTest, TextStaticsKeepTextAndLetTapsThrough) {
    HWND label = Create(WC_STATICW, u"Name:", SS_LEFT, 5, 2, 150, 16, 1076);
    EXPECT_EQ(Text(label), u"Name:");
    SetDlgItemTextW(parent, 1076, u"名前");
    EXPECT_EQ(Text(label), u"名前");
    // HTTRANSPARENT passes the tap on to what lies beneath the label. With SS_NOTIFY, as below,
    // the static takes taps itself.
    EXPECT_EQ(SendMessageW(label, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    HWND notify = Create(WC_STATICW, u"x", SS_NOTIFY, 5, 30, 150, 16, 2);
    EXPECT_EQ(SendMessageW(notify, WM_NCHITTEST, 0, 0), HTCLIENT);
    EXPECT_NE(Dump(label).find("\"text\":\"名前\""), std::string::npos) << Dump(label);
}
