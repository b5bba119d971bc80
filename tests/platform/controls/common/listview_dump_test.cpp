// The list view's part of the state dump: every row, the drawn ones as a
// paint asks for them, the others without the shell being asked about them.
#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "tests/platform/controls/common/commctrl_fixture.h"
#include "win32/crt.h"
#include "win32/device.h"
#include "win32/internal/dump.h"
#include "win32/shell.h"

namespace {

const int kRows = 100;

// A parent like a file listing's: column 0 a name and column 2 a size it
// holds itself, column 1 a type name and the image from the shell.
class ListViewDumpTest : public CommctrlTest {
  protected:
    void SetUp() override {
        CommctrlTest::SetUp();
        answerCell = [this](NMLVDISPINFOW* info) { Answer(info->item); };
        // 200 x 120 at 96 dpi: 102 px of rows, six whole and part of a seventh.
        list = Create(WC_LISTVIEWW, LVS_REPORT, 0, 0, 200, 120);
        InsertColumns(list, 3, 60);
        for (int i = 0; i < kRows; ++i) {
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_IMAGE;
            item.iItem = i;
            item.pszText = LPSTR_TEXTCALLBACKW;
            item.iImage = I_IMAGECALLBACK;
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        Pump();
    }

    void Answer(LVITEMW& item) {
        std::string digits = std::to_string(item.iItem);
        std::u16string row = u"row" + std::u16string(digits.begin(), digits.end());
        if (item.mask & LVIF_IMAGE) {
            SHFILEINFOW info{};
            info.iIcon = -1;
            if (SHGetFileInfo(u"\\f.txt", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                              SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX)) {
                askedShell.insert(item.iItem);
            }
            item.iImage = info.iIcon;
            item.mask |= LVIF_DI_SETITEM; // a parent may have the list keep it
        }
        if (!(item.mask & LVIF_TEXT)) {
            return;
        }
        std::u16string text = row + u" size";
        if (item.iSubItem == 0) {
            text = row;
        } else if (item.iSubItem == 1) {
            SHFILEINFOW info{};
            text.clear();
            if (SHGetFileInfo(u"\\f.txt", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                              SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME)) {
                askedShell.insert(item.iItem);
                text = info.szTypeName;
            }
            item.mask |= LVIF_DI_SETITEM;
        }
        lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
    }

    nlohmann::json Dump() {
        kv::DumpFields fields;
        EXPECT_EQ(SendMessageW(list, WM_KV_DUMP, 0, reinterpret_cast<LPARAM>(&fields)), 1);
        return nlohmann::json::parse("{" + fields.json + "}");
    }

    HWND list = nullptr;
    std::set<int> askedShell; // rows whose answer came from the shell
};

TEST_F(ListViewDumpTest, OnlyDrawnRowsAreAnsweredByTheShellAndTheOthersSayWhatIsUnknown) {
    askedShell.clear();
    nlohmann::json dump = Dump();
    const int drawn = 7;
    EXPECT_EQ(dump["drawnRows"], (nlohmann::json{{"first", 0}, {"count", drawn}}));
    EXPECT_TRUE(dump["undrawnRows"].is_string());
    ASSERT_EQ(dump["rows"].size(), size_t(kRows));
    for (int i = 0; i < kRows; ++i) {
        SCOPED_TRACE(i);
        const nlohmann::json& row = dump["rows"][i];
        std::string name = "row" + std::to_string(i);
        EXPECT_EQ(row["cells"][0], name);
        EXPECT_EQ(row["cells"][2], name + " size");
        EXPECT_EQ(row["drawn"], i < drawn);
        if (i < drawn) {
            EXPECT_EQ(row["cells"][1], "Text Document");
            EXPECT_GE(row["image"].get<int>(), 0);
        } else {
            EXPECT_TRUE(row["cells"][1].is_null());
            EXPECT_TRUE(row["image"].is_null());
        }
    }
    EXPECT_EQ(askedShell.size(), size_t(drawn));
    EXPECT_LT(*askedShell.rbegin(), drawn);
}

TEST_F(ListViewDumpTest, TheDrawnRowsFollowTheScrollAndAHiddenListDrawsNone) {
    SendMessageW(list, LVM_ENSUREVISIBLE, 60, FALSE);
    Pump();
    int top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    ASSERT_GT(top, 0);
    nlohmann::json dump = Dump();
    EXPECT_EQ(dump["drawnRows"]["first"], top);
    for (int i : {0, top - 1, top + 7}) {
        EXPECT_FALSE(dump["rows"][i]["drawn"].get<bool>()) << i;
    }
    EXPECT_EQ(dump["rows"][top]["cells"][1], "Text Document");
    EXPECT_EQ(dump["rows"][top + 6]["cells"][1], "Text Document");

    ShowWindow(list, SW_HIDE);
    askedShell.clear();
    dump = Dump();
    EXPECT_EQ(dump["drawnRows"]["count"], 0);
    EXPECT_FALSE(dump["rows"][top]["drawn"].get<bool>());
    EXPECT_EQ(dump["rows"][top]["cells"][1], "Text Document") << "kept by the list when drawn";
    EXPECT_TRUE(dump["rows"][kRows - 1]["cells"][1].is_null());
    EXPECT_TRUE(askedShell.empty());
}

// The dump reads without changing the list: an unknown answer is not kept,
// so a row drawn later is asked and answered in full.
TEST_F(ListViewDumpTest, ReadingUndrawnRowsKeepsNothing) {
    Dump();
    askedShell.clear();
    SendMessageW(list, LVM_ENSUREVISIBLE, kRows - 1, FALSE);
    Pump();
    EXPECT_TRUE(askedShell.count(kRows - 1));
    nlohmann::json dump = Dump();
    EXPECT_EQ(dump["rows"][kRows - 1]["cells"][1], "Text Document");
    EXPECT_GE(dump["rows"][kRows - 1]["image"].get<int>(), 0);
    EXPECT_EQ(ItemText(list, 20, 1), u"Text Document") << "the shell answers outside a dump";
}

} // namespace
