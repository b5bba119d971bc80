// The basic controls in the program's own page templates.
#include "tests/platform/controls/basic/basic_fixture.h"

#include "resources/resource_ids.h"
#include "win32/resource.h"

namespace {

// Returns TRUE for WM_INITDIALOG, which lets the dialog set its default focus, and 0 for
// everything else, which leaves it to the default handling. The controls are thus tested without
// any page logic acting on them.
INT_PTR CALLBACK QuietPage(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

} // namespace

class PageTemplateTest : public BasicControlsTest {
  protected:
    // Builds the page from the template in the program's module, as a child of the fixture's
    // parent. The list of messages is emptied last, so a test starts without those caused by
    // creating and showing the page. The caller destroys the page.
    HWND OpenPage(int id) {
        HRSRC found = FindResourceW(ProgramModule(), MAKEINTRESOURCEW(id), RT_DIALOG);
        EXPECT_NE(found, nullptr);
        const void* bytes = LockResource(LoadResource(ProgramModule(), found));
        HWND page = CreateDialogIndirectParamW(ProgramModule(), bytes, parent, QuietPage, 0);
        EXPECT_NE(page, nullptr);
        ShowWindow(page, SW_SHOW);
        Pump();
        told.clear();
        return page;
    }
};

TEST_F(PageTemplateTest, EveryUpDownDrivesTheEditBeforeIt) {
    HWND page = OpenPage(IDD_PAGE_MARGINS);
    struct {
        // Control ids in the template; each up-down's id is its edit's plus 16, as in 1014 and
        // 1030.
        int edit, upDown;
    } pairs[] = {{1014, 1030}, {1015, 1031}, {1016, 1032},
                 {1017, 1033}, {1018, 1034}, {1019, 1035}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.upDown);
        HWND edit = GetDlgItem(page, p.edit), upDown = GetDlgItem(page, p.upDown);
        ASSERT_TRUE(edit && upDown);
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(upDown, UDM_GETBUDDY, 0, 0)), edit);
        RECT e, u;
        GetWindowRect(edit, &e);
        GetWindowRect(upDown, &u);
        // The two overlap by one pixel, so that their frames share a line.
        EXPECT_EQ(u.left, e.right - 1) << "at the edit's right edge";
        EXPECT_EQ(std::make_pair(u.top, u.bottom), std::make_pair(e.top, e.bottom));

        // The low word is the upper end, so this is the range 0 to 240 and the step from 7 to 8
        // stays inside it.
        SendMessageW(upDown, UDM_SETRANGE, 0, MAKELPARAM(240, 0));
        SetDlgItemInt(page, p.edit, 7, FALSE);
        RECT client;
        GetClientRect(upDown, &client);
        // One pixel below the top edge, which is on the up arrow.
        Tap(upDown, int(client.right) / 2, 1);
        EXPECT_EQ(GetDlgItemInt(page, p.edit, nullptr, FALSE), 8u);
    }
    DestroyWindow(page);
}

TEST_F(PageTemplateTest, PicturesLoadTheirBitmaps) {
    HWND page = OpenPage(IDD_PAGE_SKIN2);
    int found = 0;
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // The static type is a number in the low bits and not a set of flags, so it must be masked
        // and compared whole.
        if ((GetWindowLongPtrW(c, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP)
            continue;
        EXPECT_NE(SendMessageW(c, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        std::string dump = Dump(c);
        EXPECT_TRUE(dump.find("\"bitmap\":109") != std::string::npos ||
                    dump.find("\"bitmap\":110") != std::string::npos ||
                    dump.find("\"bitmap\":111") != std::string::npos)
            << dump;
        ++found;
    }
    // Without this count the test would also pass on a page where the loop met no picture.
    EXPECT_EQ(found, 3);
    DestroyWindow(page);
}
