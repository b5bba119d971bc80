// The soft keyboard's layout: rows tile the panel, every point of a key
// finds that key, and the keys a user needs are there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/shell/soft_keyboard.h"

namespace kv::test {
namespace {

using namespace kv::shell;

// Checks the geometry both ways: SoftKeyRect gives each key's place, and SoftKeyAt must lead from
// the middle of that place back to the same row and index.
TEST(SoftKeyboard, RowsTileThePanelOnBothScreens) {
    for (auto [width, height] : {std::pair{240, 80}, std::pair{480, 160}}) {
        for (int row = 0; row < kSoftKeyboardRows; ++row) {
            int count = 0;
            ASSERT_NE(SoftKeyRow(row, &count), nullptr);
            // Carries the right edge of the key before. Each key has to start exactly there, which
            // rules out gaps and overlaps, and after the last key it must equal the panel's width.
            int x = 0;
            for (int i = 0; i < count; ++i) {
                RECT r = SoftKeyRect(row, i, width, height);
                EXPECT_EQ(r.left, x) << width << " row " << row << " key " << i;
                EXPECT_GT(r.right, r.left);
                // Multiplying before dividing keeps rounding errors from adding up over the rows.
                EXPECT_EQ(r.top, row * height / kSoftKeyboardRows);
                x = int(r.right);
                // Starting from -1 makes the comparisons fail for row 0 and key 0 too if SoftKeyAt
                // returns true without setting its results.
                int found = -1, foundRow = -1;
                ASSERT_TRUE(SoftKeyAt(int(r.left + r.right) / 2, int(r.top + r.bottom) / 2, width,
                                      height, &foundRow, &found));
                EXPECT_EQ(foundRow, row);
                EXPECT_EQ(found, i);
            }
            EXPECT_EQ(x, width) << "row " << row;
        }
        int row = 0, index = 0;
        // One pixel left of the panel, and y = height, the first line below it: the bottom edge is
        // exclusive.
        EXPECT_FALSE(SoftKeyAt(-1, 5, width, height, &row, &index));
        EXPECT_FALSE(SoftKeyAt(5, height, width, height, &row, &index));
    }
}

// Collects everything the default layout can type or send, then looks for the required keys in the
// sets. Where a key sits, or which shift state gave a character, doesn't matter here.
TEST(SoftKeyboard, HasLettersDigitsSpaceAndTheEditingKeys) {
    std::set<WCHAR> typed;
    std::set<UINT> keys;
    bool shift = false;
    for (int row = 0; row < kSoftKeyboardRows; ++row) {
        int count = 0;
        const SoftKey* k = SoftKeyRow(row, &count);
        for (int i = 0; i < count; ++i) {
            if (k[i].kind == SoftKeyKind::Character) {
                // Both shift states go in, so a character such as the underscore counts even if it
                // needs Shift.
                typed.insert(SoftKeyCharacter(k[i], false));
                typed.insert(SoftKeyCharacter(k[i], true));
            }
            if (k[i].kind == SoftKeyKind::VirtualKey)
                keys.insert(k[i].vk);
            shift = shift || k[i].kind == SoftKeyKind::Shift;
        }
    }
    for (WCHAR c = u'a'; c <= u'z'; ++c) {
        EXPECT_TRUE(typed.count(c)) << char(c);
        // In ASCII a capital is 32 below its small letter: 'a' is 97, 'A' is 65.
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

// The letters' rows as the device lays them out: the backquote and the
// backslash beside the space bar, not at the ends of the rows above.
TEST(SoftKeyboard, TheLettersRowsAreTheDevices) {
    // Each string is one row's labels joined by single blanks. The two blanks after the backslash
    // are the separators on either side of the space bar, whose label is empty.
    const std::u16string rows[kSoftKeyboardRows] = {
        u"123 1 2 3 4 5 6 7 8 9 0 - = \u2190",
        u"Tab q w e r t y u i o p [ ]",
        u"CAP a s d f g h j k l ; '",
        u"Shift z x c v b n m , . / \u21B5",
        u"Ctl \u00E1\u00FC ` \\  \u25C4 \u25BA \u25B2 \u25BC",
    };
    for (int row = 0; row < kSoftKeyboardRows; ++row) {
        int count = 0;
        const SoftKey* k = SoftKeyRow(row, &count);
        std::u16string labels;
        for (int i = 0; i < count; ++i) {
            if (i)
                labels += u' ';
            // A key without a label shows its unshifted character. An empty label is not a null
            // one and adds nothing, which is why the space bar doesn't put a third blank into the
            // last row.
            labels += k[i].label ? std::u16string(k[i].label) : std::u16string(1, k[i].normal);
        }
        EXPECT_EQ(labels, rows[row]) << "row " << row;
    }
}

// The symbol and international layouts put their keys where the letters'
// are, so a key's place is the same in every layout.
TEST(SoftKeyboard, EveryLayoutSharesTheLettersPlaces) {
    for (SoftLayout layout : {SoftLayout::Symbols, SoftLayout::International}) {
        for (int row = 0; row < kSoftKeyboardRows; ++row) {
            int letters = 0, count = 0;
            // Without a layout argument SoftKeyRow gives the letters, the reference for the two
            // other layouts.
            const SoftKey* l = SoftKeyRow(row, &letters);
            const SoftKey* k = SoftKeyRow(row, &count, layout);
            // Stops the test on a mismatch, because the loop below indexes both rows with one
            // count.
            ASSERT_EQ(count, letters) << "row " << row;
            int units = 0;
            for (int i = 0; i < count; ++i) {
                // Equal units key by key mean equal widths, and with the same order also equal
                // starting points in the row.
                EXPECT_EQ(k[i].units, l[i].units) << "row " << row << " key " << i;
                units += k[i].units;
            }
            EXPECT_EQ(units, kSoftKeyboardRowUnits) << "row " << row;
        }
    }
}

// The device keyboard's keys: 123, CAP, Shift, Ctl, áü, the arrows, space,
// Backspace and Enter.
TEST(SoftKeyboard, HasTheDeviceKeyboardsKeys) {
    // Gathers kinds, virtual keys and layout targets of the letters' layout separately, since a
    // key's vk or layout is read just for the kind it goes with.
    std::set<SoftKeyKind> kinds;
    std::set<UINT> keys;
    std::set<SoftLayout> layouts;
    bool space = false;
    for (int row = 0; row < kSoftKeyboardRows; ++row) {
        int count = 0;
        const SoftKey* k = SoftKeyRow(row, &count);
        for (int i = 0; i < count; ++i) {
            kinds.insert(k[i].kind);
            if (k[i].kind == SoftKeyKind::VirtualKey)
                keys.insert(k[i].vk);
            if (k[i].kind == SoftKeyKind::Layout)
                layouts.insert(k[i].layout);
            // The space bar is recognised by the character it types, as its label is empty.
            space = space || (k[i].kind == SoftKeyKind::Character && k[i].normal == u' ');
        }
    }
    for (SoftKeyKind kind : {SoftKeyKind::Shift, SoftKeyKind::CapsLock, SoftKeyKind::Control})
        EXPECT_TRUE(kinds.count(kind)) << int(kind);
    // Compares the whole set: a missing target fails, and so does a layout key that leads anywhere
    // else, such as back to the letters.
    EXPECT_EQ(layouts, (std::set<SoftLayout>{SoftLayout::Symbols, SoftLayout::International}));
    for (UINT vk : {VK_BACK, VK_RETURN, VK_TAB, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})
        EXPECT_TRUE(keys.count(vk)) << vk;
    EXPECT_TRUE(space);
}

// CAP shifts letters only; Shift shifts every character; both together
// give lower-case letters.
TEST(SoftKeyboard, CapShiftsLettersAndShiftShiftsAll) {
    // For a letter the two states cancel out: shift and caps on 'a' give 'a'. For '1' caps has no
    // effect, so shift gives '!' with or without it.
    const struct {
        WCHAR key;
        bool shift, caps;
        WCHAR typed;
    } cases[] = {{u'a', false, false, u'a'}, {u'a', false, true, u'A'}, {u'a', true, false, u'A'},
                 {u'a', true, true, u'a'},   {u'1', false, true, u'1'}, {u'1', true, false, u'!'},
                 {u'1', true, true, u'!'}};
    for (const auto& c : cases) {
        const SoftKey* found = nullptr;
        // Searches by the unshifted character, so every case starts from the same physical key
        // whatever it is expected to type. The outer loop ends after the row that holds it.
        for (int row = 0; row < kSoftKeyboardRows && !found; ++row) {
            int count = 0;
            const SoftKey* k = SoftKeyRow(row, &count);
            for (int i = 0; i < count; ++i)
                if (k[i].kind == SoftKeyKind::Character && k[i].normal == c.key)
                    found = &k[i];
        }
        // The key is dereferenced next, so a missing one must end the test here.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(SoftKeyCharacter(*found, c.shift, c.caps), c.typed)
            << char(c.key) << " shift " << c.shift << " caps " << c.caps;
    }
}

} // namespace
} // namespace kv::test
