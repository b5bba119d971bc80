// The SHMENUBAR resource reader.
#include <gtest/gtest.h>

#include "platform/shell/menu_bar_resource.h"
#include "tests/platform/shell/ui/shell_ui_fixture.h"

namespace kv::test {
namespace {

using kv::shell::MenuBarLayout;
using kv::shell::ParseMenuBarResource;

// Feeds hand-built bytes to ParseMenuBarResource and checks which fields it fills and which
// lengths it refuses. The data starts with two 16-bit words, the menu id and the button count, and
// then has seven words for each button. The count is only accepted when the bytes behind it are
// really there.
TEST(MenuBarResource, ReadsEveryButtonField) {
    std::vector<uint8_t> bytes = Words({144,    3,                               //
                                        0xFFFE, 1, 0x04, 0x10, 40022, 0, 0xFFFF, //
                                        0,      0, 0x04, 0x01, 0,     0, 0xFFFF, //
                                        0xFFFE, 2, 0x00, 0x10, 40024, 0, 3,      0 /*pad*/});
    MenuBarLayout layout;
    ASSERT_TRUE(ParseMenuBarResource(bytes, &layout));
    EXPECT_EQ(layout.menuId, 144);
    ASSERT_EQ(layout.buttons.size(), 3u);
    EXPECT_EQ(layout.buttons[0].image, 0xFFFE);
    EXPECT_EQ(layout.buttons[0].command, 1);
    EXPECT_EQ(layout.buttons[0].state, 0x04);
    EXPECT_EQ(layout.buttons[0].style, 0x10);
    EXPECT_EQ(layout.buttons[0].stringId, 40022);
    EXPECT_EQ(layout.buttons[1].style, 0x01);
    EXPECT_EQ(layout.buttons[2].command, 2);
    EXPECT_EQ(layout.buttons[2].state, 0);
    EXPECT_EQ(layout.buttons[2].submenu, 3);
}

TEST(MenuBarResource, RejectsDataShorterThanItAnnounces) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    // A count of zero needs nothing beyond the four-byte header, so it is valid, unlike empty
    // data.
    const Case cases[] = {
        {"empty", {}, false},
        {"half a header", {0x90, 0x00}, false},
        {"no buttons", Words({144, 0}), true},
        {"one button short by a byte",
         [] {
             // One button needs 4 + 14 = 18 bytes; dropping the last leaves 17.
             auto b = Words({144, 1, 0xFFFE, 1, 4, 0x10, 1, 0, 0xFFFF});
             b.pop_back();
             return b;
         }(),
         false},
        {"count far beyond the data", Words({144, 0xFFFF, 0xFFFE, 1, 4, 0x10, 1, 0, 0xFFFF}),
         false},
    };
    // The final case announces 65535 buttons, or 917494 bytes in all, but supplies 18.
    for (const Case& c : cases) {
        MenuBarLayout layout;
        EXPECT_EQ(ParseMenuBarResource(c.bytes, &layout), c.ok) << c.what;
    }
}

} // namespace
} // namespace kv::test
