// Small icons of the rows, the owned or shared image list, and what a drawn
// row looks like on the composed screen.
#include "platform/controls/common_controls.h"
#include "tests/platform/controls/common/commctrl_fixture.h"
#include "win32/internal/gdi_bridge.h"

namespace {

// Fixture for tests that need an icon whose pixels can be told apart on the composed screen.
class ListViewImagesTest : public CommctrlTest {
  protected:
    // Builds a 16 x 16 image list holding one opaque red icon at index 0. The caller owns the list
    // until it is set on a list view without LVS_SHAREIMAGELISTS, which then destroys it.
    HIMAGELIST RedIconList() {
        HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 0);
        kv::Pixmap red;
        red.width = 16;
        red.height = 16;
        // 256 is 16 x 16 pixels, and the leading FF byte makes each of them opaque.
        red.pixels.assign(256, 0xFFFF0000u);
        HICON icon = kv::gdi::IconFromPixmap(red);
        EXPECT_EQ(ImageList_AddIcon(images, icon), 0);
        // ImageList_AddIcon copies the icon's bitmaps, so the icon can go while the image list
        // stays usable.
        DestroyIcon(icon);
        return images;
    }
};

// Maps a client point to the screen and reads the composed pixel there. The alpha byte is masked
// off, so results compare as 0xRRGGBB, which is the reverse byte order of a COLORREF.
uint32_t ScreenPixel(HWND hwnd, int x, int y) {
    POINT pt{x, y};
    ClientToScreen(hwnd, &pt);
    return kv::gdi::ComposeScreen().at(pt.x, pt.y) & 0xFFFFFFu;
}

TEST_F(ListViewImagesTest, TheListDestroysItsImageListUnlessShared) {
    struct Case {
        DWORD style;
        bool stillAlive;
    };
    const Case cases[] = {{0, false}, {LVS_SHAREIMAGELISTS, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        HWND list = Create(WC_LISTVIEWW, LVS_REPORT | c.style, 0, 0, 200, 100);
        HIMAGELIST images = RedIconList();
        // Zero is the previous image list: a new list view has none to hand back.
        EXPECT_EQ(
            SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)), 0);
        EXPECT_EQ(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0),
                  reinterpret_cast<LRESULT>(images));
        DestroyWindow(list);
        // ImageList_Destroy doubles as the probe: it fails on a handle the window has already
        // destroyed. In the shared case it succeeds and frees the list the test still owns.
        EXPECT_EQ(ImageList_Destroy(images) != FALSE, c.stillAlive);
    }
}

TEST_F(ListViewImagesTest, ReplacedImageListIsHandedBackNotDestroyed) {
    HWND list = Create(WC_LISTVIEWW, LVS_REPORT, 0, 0, 200, 100);
    HIMAGELIST first = RedIconList();
    HIMAGELIST second = RedIconList();
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(first));
    // Setting the second list returns the first handle, and ownership comes back with it. The test
    // therefore destroys the first one itself and leaves the second to the window.
    EXPECT_EQ(SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(second)),
              reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(ImageList_GetImageCount(first), 1);
    ImageList_Destroy(first);
}

TEST_F(ListViewImagesTest, RowsShowTheirIconAndSelectedRowsAreHighlighted) {
    // The list is not given the focus here, so LVS_SHOWSELALWAYS is what keeps the selected row
    // highlighted.
    HWND list = Create(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 200, 100);
    InsertColumns(list, 1, 150);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(RedIconList()));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = const_cast<LPWSTR>(u"a");
    item.iImage = 0;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iItem = 1;
    item.iImage = -1; // no icon
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    Pump();
    const int header = 18;
    // x 10, y 26 lies well inside row 0's icon, clear of its edges.
    EXPECT_EQ(ScreenPixel(list, 2 + 8, header + 8), 0xFF0000u) << "row 0's icon";
    uint32_t highlight = GetSysColor(COLOR_HIGHLIGHT);
    // GetSysColor answers 0x00BBGGRR, so red and blue change places: 0x00D77800 becomes 0x0078D7.
    uint32_t highlightRgb =
        ((highlight & 0xFF) << 16) | (highlight & 0xFF00) | ((highlight >> 16) & 0xFF);
    // x 120 is inside the 150 px column but far right of the short text, so the sample is row
    // background and not a glyph.
    EXPECT_EQ(ScreenPixel(list, 120, header + 16 + 8), highlightRgb) << "row 1 selected";
    EXPECT_NE(ScreenPixel(list, 120, header + 8), highlightRgb) << "row 0 not selected";
}

// A horizontal scroll slides the cells with the header: the scrolled row is
// the unscrolled one moved left, icon and text alike.
TEST_F(ListViewImagesTest, CellsScrollWithTheHeader) {
    HWND list = Create(WC_LISTVIEWW, LVS_REPORT, 0, 0, 200, 100);
    // 300 px of columns in 200 px leave room to scroll by the full 50 px shift.
    InsertColumns(list, 2, 150);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(RedIconList()));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = const_cast<LPWSTR>(u"Calculator of the device");
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPWSTR>(u"\\Windows\\calc.exe");
    SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    Pump();
    const int header = 18, shift = 50;
    std::vector<uint32_t> before;
    // Pixels are stored column by column, 16 to a column, so the one at (x, y) has index x * 16 +
    // y - header.
    for (int x = 0; x < 200; ++x)
        for (int y = header; y < header + 16; ++y)
            before.push_back(ScreenPixel(list, x, y));
    // Proves something was drawn; two blank rows would also compare as equal.
    EXPECT_EQ(ScreenPixel(list, 2 + 8, header + 8), 0xFF0000u) << "the icon before scrolling";
    SendMessageW(list, LVM_SCROLL, shift, 0);
    Pump();
    int differing = 0;
    // Stops at x 149, because the last 50 px show cells that were out of view before the scroll
    // and have no earlier pixel to match.
    for (int x = 0; x + shift < 200; ++x)
        for (int y = header; y < header + 16; ++y)
            differing += ScreenPixel(list, x, y) != before[size_t((x + shift) * 16 + y - header)];
    EXPECT_EQ(differing, 0) << "pixels of the scrolled row that are not the row moved left";
}

// Scroll bars are flat: a grey thumb on a light track, both unlike the other,
// and the header is flat grey, without the white edge of a raised one.
TEST_F(ListViewImagesTest, ScrollBarThumbStandsOutFromItsTrackAndTheHeaderIsFlat) {
    HWND list = Create(WC_LISTVIEWW, LVS_REPORT, 0, 0, 200, 120);
    InsertColumns(list, 1, 150);
    // 40 rows of 16 px are far taller than the window, which brings up the vertical bar.
    for (int i = 0; i < 40; ++i)
        InsertRow(list, i, u"row");
    Pump();
    RECT client;
    GetClientRect(list, &client);
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    int x = int(client.right) - bar / 2;
    uint32_t thumb = ScreenPixel(list, x, 18 + bar + 3); // the thumb is at the top
    // Just above the lower arrow button. With the first rows on top the thumb is at the other end,
    // so this is bare track.
    uint32_t track = ScreenPixel(list, x, int(client.bottom) - bar - 3);
    EXPECT_NE(thumb, track);
    uint32_t trackColor = kv::controls::kScrollTrackColor;
    EXPECT_EQ(track, ((trackColor & 0xFF) << 16) | (trackColor & 0xFF00) | (trackColor >> 16));
    // Covers the one column's header, 150 x 18 px. ASSERT ends the test at the first white pixel
    // instead of reporting thousands.
    for (int hx = 0; hx < 150; ++hx)
        for (int hy = 0; hy < 18; ++hy)
            ASSERT_NE(ScreenPixel(list, hx, hy), 0xFFFFFFu)
                << "a white edge at " << hx << "," << hy;
}

} // namespace
