// The soft keyboard's layout: rows tile the panel, every point of a key
// finds that key, and the keys a user needs are there.
#include <gtest/gtest.h>

#include <set>

#include "platform/shell/soft_keyboard.h"

namespace kv::test {
namespace {

using namespace kv::shell;

// Walks each row from left to right at both panel sizes. The running x demands that keys touch
// without overlapping, and the hit test on each key's centre must return the indices the rectangle
// was asked for.
TEST(SoftKeyboard, RowsTileThePanelOnBothScreens) {
    for (auto [width, height] : {std::pair{240, 80}, std::pair{480, 160}}) {
        for (int row = 0; row < kSoftKeyboardRows; ++row) {
            int count = 0;
            ASSERT_NE(SoftKeyRow(row, &count), nullptr);
            int x = 0;
            for (int i = 0; i < count; ++i) {
                RECT r = SoftKeyRect(row, i, width, height);
                EXPECT_EQ(r.left, x) << width << " row " << row << " key " << i;
                EXPECT_GT(r.right, r.left);
                EXPECT_EQ(r.top, row * height / kSoftKeyboardRows);
                x = int(r.right);
                // Neither -1 is a valid index, so results that SoftKeyAt left unset can't pass as
                // row 0 or key 0.
                int found = -1, foundRow = -1;
                ASSERT_TRUE(SoftKeyAt(int(r.left + r.right) / 2, int(r.top + r.bottom) / 2, width,
                                      height, &foundRow, &found));
                EXPECT_EQ(foundRow, row);
                EXPECT_EQ(found, i);
            }
            // Widths rounded down one by one could leave a strip at the right edge that belongs to
            // no key; this catches it.
            EXPECT_EQ(x, width) << "row " << row;
        }
        int row = 0, index = 0;
        // Points just outside: x = -1 to the left, and y = height, one past the last line of the
        // panel.
        EXPECT_FALSE(SoftKeyAt(-1, 5, width, height, &row, &index));
        EXPECT_FALSE(SoftKeyAt(5, height, width, height, &row, &index));
    }
}

// Pools the characters of all rows, plain and shifted, and checks them afterwards, so that keys
// may move between rows without breaking the test.
TEST(SoftKeyboard, HasLettersDigitsSpaceAndTheEditingKeys) {
    std::set<WCHAR> typed;
    std::set<UINT> keys;
    bool shift = false;
    for (int row = 0; row < kSoftKeyboardRows; ++row) {
        int count = 0;
        const SoftKey* k = SoftKeyRow(row, &count);
        for (int i = 0; i < count; ++i) {
            if (k[i].kind == SoftKeyKind::Character) {
                typed.insert(SoftKeyCharacter(k[i], false));
                typed.insert(SoftKeyCharacter(k[i], true));
            }
            // vk is read for this kind alone; Backspace and Enter are expected as virtual keys and
            // not as typed characters.
            if (k[i].kind == SoftKeyKind::VirtualKey)
                keys.insert(k[i].vk);
            shift = shift || k[i].kind == SoftKeyKind::Shift;
        }
    }
    for (WCHAR c = u'a'; c <= u'z'; ++c) {
        EXPECT_TRUE(typed.count(c)) << char(c);
        EXPECT_TRUE(typed.count(WCHAR(c - 32))) << char(c - 32);
    }
    for (WCHAR c = u'0'; c <= u'9'; ++c)
        EXPECT_TRUE(typed.count(c)) << char(c);
    for (WCHAR c : {u' ', u'.', u'\\', u'-', u'_'})
        EXPECT_TRUE(typed.count(c)) << char(c);
    EXPECT_TRUE(keys.count(VK_BACK));
    EXPECT_TRUE(keys.count(VK_RETURN));
    EXPECT_TRUE(shift);
}

} // namespace
} // namespace kv::test
