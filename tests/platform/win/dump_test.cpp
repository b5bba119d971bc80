// The state dump: generic fields, the window procedure's own fields, order.
#include <gtest/gtest.h>

#include "tests/platform/win/test_windows.h"
#include "win32/internal/dump.h"

using namespace wintest;

namespace {

// Checks the text returned by DumpWindowTree through substring searches, so the tests depend on
// the exact spelling of fields and on which ones stand side by side. One test lets a window add
// fields of its own while answering WM_KV_DUMP and compares them with the generic ones. The other
// takes dumps around a change of cursor and Ctrl key.
class Dump : public WindowTest {};

// The search resumes one character after each hit, so overlapping matches count as well.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(Dump, AWindowsOwnFieldsComeOnceAndWinOverTheGenericOnes) {
    HWND main = Make("main", WS_POPUP | WS_VISIBLE, nullptr, {0, 30, 100, 130});
    HWND edit = Make("stale", WS_CHILD | WS_VISIBLE, main, {1, 2, 51, 22}, 1006);
    OnMessage(edit, [](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg != WM_KV_DUMP)
            return std::nullopt;
        auto* fields = reinterpret_cast<kv::DumpFields*>(lParam);
        fields->add("text", "\"typed\"");
        // The nested id 3 must not be mistaken for the window's own id, so 1006 still has to
        // appear below.
        fields->add("rows", "[{\"text\":\"cell\",\"id\":3}]");
        return 1;
    });
    SetFocus(edit);
    std::string dump = kv::win::DumpWindowTree();
    EXPECT_EQ(Count(dump, "\"text\":\"stale\""), 0u) << dump;
    EXPECT_EQ(Count(dump, "\"text\":\"typed\""), 1u) << dump;
    EXPECT_NE(dump.find("\"rows\":[{\"text\":\"cell\",\"id\":3}]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"id\":1006"), std::string::npos) << "nested names do not hide own ones";
    // The child's 1,2,51,22 is relative to main, whose origin is 0,30, which gives 1,32,51,52 on
    // the screen.
    EXPECT_NE(dump.find("\"rect\":[1,32,51,52]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"focused\":true"), std::string::npos);
    EXPECT_LT(dump.find("\"text\":\"main\""), dump.find("\"text\":\"typed\""))
        << "children follow their parent";
}

TEST_F(Dump, WaitCursorAndCtrlAreReported) {
    std::string before = kv::win::DumpWindowTree();
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    keybd_event(VK_CONTROL, 0, 0, 0);
    std::string during = kv::win::DumpWindowTree();
    EXPECT_NE(before.find("\"waitCursor\":false,\"ctrlDown\":false"), std::string::npos);
    EXPECT_NE(during.find("\"waitCursor\":true,\"ctrlDown\":true"), std::string::npos) << during;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_TRUE(kv::win::DumpWindowTree().find("\"waitCursor\":false") != std::string::npos);
}

} // namespace
