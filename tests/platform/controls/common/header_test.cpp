// The header control (SysHeader32): its items, their rectangles, and the
// click notice of HDS_BUTTONS.
#include <string>
#include <vector>

#include "tests/platform/controls/common/commctrl_fixture.h"

namespace {

// Static helpers wrap the item messages, so each test states just indexes, texts, widths and
// rectangles.
class HeaderTest : public CommctrlTest {
  protected:
    // Item i gets the caption "C" and its digit, so MakeHeader(0, {50, 30}) gives C0 and C1.
    // Captions are checked by these names after items move.
    HWND MakeHeader(DWORD style, std::vector<int> widths) {
        HWND header = Create(WC_HEADERW, style, 0, 0, 200, 20);
        for (size_t i = 0; i < widths.size(); ++i)
            Insert(header, int(i), u"C" + std::u16string(1, char16_t(u'0' + i)), widths[i]);
        Pump();
        notices.clear();
        return header;
    }
    // The text is taken by value because the structure needs a writable pointer. The lParam is
    // 1000 plus the index asked for, not the one given: an item asked for at 9 keeps 1009 even if
    // it lands at 2.
    static LRESULT Insert(HWND header, int index, std::u16string text, int width) {
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_LPARAM;
        item.pszText = text.data();
        item.cxy = width;
        item.lParam = 1000 + index;
        return SendMessageW(header, HDM_INSERTITEMW, WPARAM(index),
                            reinterpret_cast<LPARAM>(&item));
    }
    static std::u16string Text(HWND header, int index) {
        WCHAR buffer[8] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = buffer;
        item.cchTextMax = 8;
        // A refused read gives a marker of its own, so a missing item is not mistaken for one with
        // an empty caption.
        if (!SendMessageW(header, HDM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item)))
            return u"<none>";
        return buffer;
    }
    static RECT ItemRect(HWND header, int index) {
        // Filled with -1 so that an answer the control never wrote shows up as a mismatch, not as
        // a plausible zero.
        RECT r{-1, -1, -1, -1};
        SendMessageW(header, HDM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
        return r;
    }
};

TEST_F(HeaderTest, ItemsAreInsertedReadChangedAndDeletedByIndex) {
    HWND header = MakeHeader(0, {50, 30});
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
    // An index past the end appends; the answer is where the item went.
    EXPECT_EQ(Insert(header, 9, u"End", 10), 2);
    // The order is now C0, Mid, C1, End. The checks at index 2 below therefore concern C1, with
    // its width of 30 and its lParam of 1001.
    EXPECT_EQ(Insert(header, 1, u"Mid", 20), 1);
    EXPECT_EQ(Text(header, 0), u"C0");
    EXPECT_EQ(Text(header, 1), u"Mid");
    EXPECT_EQ(Text(header, 3), u"End");
    EXPECT_EQ(SendMessageW(header, HDM_INSERTITEMW, 0, 0), -1);

    HDITEMW got{};
    got.mask = HDI_WIDTH | HDI_LPARAM | HDI_FORMAT;
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMW, 2, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(got.cxy, 30);
    EXPECT_EQ(got.lParam, 1001);
    // Insert gives no format, so this is the control's default: left aligned, showing a string.
    EXPECT_EQ(got.fmt, HDF_LEFT | HDF_STRING);

    HDITEMW change{};
    change.mask = HDI_WIDTH | HDI_FORMAT;
    change.cxy = -5; // no negative widths
    change.fmt = HDF_RIGHT | HDF_STRING;
    ASSERT_TRUE(SendMessageW(header, HDM_SETITEMW, 2, reinterpret_cast<LPARAM>(&change)));
    got.mask = HDI_WIDTH | HDI_FORMAT;
    SendMessageW(header, HDM_GETITEMW, 2, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.cxy, 0);
    EXPECT_EQ(got.fmt, HDF_RIGHT | HDF_STRING);
    EXPECT_EQ(Text(header, 2), u"C1"); // a mask without text leaves the text

    // Removing Mid leaves C0, C1 and End. Index 3 is then the first past the end, and deleting,
    // reading and changing there all fail.
    EXPECT_TRUE(SendMessageW(header, HDM_DELETEITEM, 1, 0));
    EXPECT_FALSE(SendMessageW(header, HDM_DELETEITEM, 3, 0));
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(header, 1), u"C1");
    EXPECT_EQ(Text(header, 3), u"<none>");
    EXPECT_FALSE(SendMessageW(header, HDM_SETITEMW, 3, reinterpret_cast<LPARAM>(&change)));
}

TEST_F(HeaderTest, ATextIsCutToTheBufferAndEndsInIt) {
    HWND header = MakeHeader(0, {});
    Insert(header, 0, u"A long caption", 40);
    EXPECT_EQ(Text(header, 0), u"A long "); // 8 units with the terminator
}

TEST_F(HeaderTest, ItemRectanglesFollowTheWidthsAcrossTheWholeHeight) {
    HWND header = MakeHeader(0, {50, 30, 0, 40});
    struct Case {
        int index;
        RECT expected;
    };
    // Each left edge is the sum of the widths before it: 0, 50, 80 and again 80, since the third
    // item has no width. That item has an empty rectangle and takes no room from the last one.
    const Case cases[] = {
        {0, {0, 0, 50, 20}}, {1, {50, 0, 80, 20}}, {2, {80, 0, 80, 20}}, {3, {80, 0, 120, 20}}};
    for (const Case& c : cases) {
        RECT r = ItemRect(header, c.index);
        EXPECT_EQ(r.left, c.expected.left) << c.index;
        EXPECT_EQ(r.right, c.expected.right) << c.index;
        EXPECT_EQ(r.top, c.expected.top) << c.index;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.index;
    }
    RECT r{};
    // Index 4 equals the item count. The call after it has a valid index but no rectangle to fill,
    // and has to fail too instead of writing through null.
    EXPECT_FALSE(SendMessageW(header, HDM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r)));
    EXPECT_FALSE(SendMessageW(header, HDM_GETITEMRECT, 0, 0));
}

TEST_F(HeaderTest, ATapOnACaptionWithButtonsTellsItsIndex) {
    HWND header = MakeHeader(HDS_BUTTONS, {50, 30});
    // The first caption ends at 50 and the second at 80, so x 60 hits item 1.
    Tap(header, 60, 10);
    std::vector<Notice> clicks = NoticesOf(HDN_ITEMCLICKW);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].item, 1);
    EXPECT_EQ(clicks[0].from, header);
    // The id that Create gives when the caller names none.
    EXPECT_EQ(clicks[0].id, 100u);
    // Past the last caption there is nothing to click.
    Tap(header, 150, 10);
    EXPECT_EQ(NoticesOf(HDN_ITEMCLICKW).size(), 1u);
}

TEST_F(HeaderTest, WithoutButtonsATapTellsNothing) {
    HWND header = MakeHeader(0, {50, 30});
    Tap(header, 10, 10);
    EXPECT_TRUE(NoticesOf(HDN_ITEMCLICKW).empty());
}

TEST_F(HeaderTest, ReleasedOverAnotherCaptionTheClickIsDropped) {
    HWND header = MakeHeader(HDS_BUTTONS, {50, 30});
    // Sent directly because Tap presses and releases at the same point. Here the press is on item
    // 0 and the release on item 1.
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(GetCapture(), header);
    SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(60, 10));
    // The capture has to be given up even when no click is told, or the header would go on taking
    // the mouse input of other windows.
    EXPECT_NE(GetCapture(), header);
    EXPECT_TRUE(NoticesOf(HDN_ITEMCLICKW).empty());
}

TEST_F(HeaderTest, AParentThatDestroysItOnTheClickEndsTheMessageSafely) {
    // The record lives until the message that sent the notice returns.
    HWND header = MakeHeader(HDS_BUTTONS, {50});
    // Runs inside the handling of the button release, right after the notice is recorded. The
    // window is therefore gone while its own code still has to return.
    afterNotice = [&](NMHDR* hdr) {
        if (hdr->code == HDN_ITEMCLICKW)
            DestroyWindow(header);
    };
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(IsWindow(header));
    EXPECT_EQ(NoticesOf(HDN_ITEMCLICKW).size(), 1u);
    EXPECT_NE(GetCapture(), header);
}

TEST_F(HeaderTest, AnOwnMessageItDoesNotHandleIsSaidOnceInDebugBuilds) {
    HWND header = MakeHeader(0, {50});
    // HDM_FIRST is 0x1200, so this is message 0x1255, the number in the expected text.
    const UINT notHandled = HDM_FIRST + 0x55;
    testing::internal::CaptureStderr();
    SendMessageW(header, notHandled, 0, 0);
    // The same message again must not add a second line. The one after it lies outside the
    // header's own range and must not be reported at all.
    SendMessageW(header, notHandled, 0, 0);
    SendMessageW(header, WM_USER + 7, 0, 0); // not one of the header's own
    std::string said = testing::internal::GetCapturedStderr();
#ifdef NDEBUG
    // Release builds, which define NDEBUG, stay silent.
    EXPECT_EQ(said, "");
#else
    EXPECT_EQ(said, "controls: SysHeader32 does not handle message 0x1255\n");
#endif
}

} // namespace
