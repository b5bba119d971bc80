// The program's own resources, as the build embeds them.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/image/decoders.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "win32/internal/dialog_template.h"
#include "win32/internal/module.h"
#include "win32/resource.h"

namespace {

// Registers the embedded resources on the first call; later calls return the same module, so the
// tests share one registration.
HINSTANCE Program() {
    static HINSTANCE module = kv::res::RegisterModule(kv::ProgramResourceBytes());
    return module;
}

// Reads a resource as little-endian 16-bit words. A resource that is not found gives an empty
// vector, which differs from each list the tests expect.
std::vector<uint16_t> Words(LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(Program(), name, type);
    if (found == nullptr)
        return {};
    auto* p = static_cast<const uint8_t*>(LockResource(LoadResource(Program(), found)));
    std::vector<uint16_t> words;
    // The bound i + 1 keeps the second byte of a pair inside the resource: of five bytes, two
    // words are read and the last byte is dropped.
    for (DWORD i = 0; i + 1 < SizeofResource(Program(), found); i += 2)
        words.push_back(uint16_t(p[i] | p[i + 1] << 8));
    return words;
}

} // namespace

TEST(ProgramResources, MenuBarHasOkSeparatorCancel) {
    const uint16_t autosizeButton = TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE;
    // The first two words are the menu's number and the count of buttons; seven words follow for
    // each button, 23 in all. Comparing the whole vector also catches missing or extra words.
    std::vector<uint16_t> expected = {
        144,         3,                                                         //
        I_IMAGENONE, 1, TBSTATE_ENABLED, autosizeButton, IDS_OK,     0, NOMENU, //
        0,           0, TBSTATE_ENABLED, TBSTYLE_SEP,    0,          0, NOMENU, //
        I_IMAGENONE, 2, TBSTATE_ENABLED, autosizeButton, IDS_CANCEL, 0, NOMENU, //
    };
    EXPECT_EQ(Words(MAKEINTRESOURCEW(IDR_MENUBAR), RT_SHMENUBAR), expected);

    // The menu is loaded by the number that the bar's first word holds. It has two items against
    // the bar's three buttons, as the separator stands only in the bar, and the item ids 1 and 2
    // equal the buttons' commands.
    const kv::res::Menu* menu = kv::res::MenuOf(LoadMenuW(Program(), MAKEINTRESOURCEW(144)));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 2u);
    EXPECT_EQ(menu->items[0].id, 1u);
    EXPECT_EQ(menu->items[0].text, u"OK");
    EXPECT_EQ(menu->items[1].id, 2u);
    EXPECT_EQ(menu->items[1].text, u"Cancel");
}

TEST(ProgramResources, StringsAndHighResolutionMarker) {
    struct {
        UINT id;
        const char16_t* text;
    } strings[] = {{40022, u"OK"}, {40024, u"Cancel"}, {40027, u"View"}};
    for (const auto& s : strings) {
        WCHAR out[32];
        EXPECT_GT(LoadStringW(Program(), s.id, out, 32), 0);
        EXPECT_EQ(std::u16string(out), s.text);
    }
    // The marker is found by name and by a custom type, also a name, and must be exactly one word
    // of value 1.
    EXPECT_EQ(Words(u"HI_RES_AWARE", u"CEUX"), std::vector<uint16_t>{1});
}

// Reads the icon group directories byte by byte: a 6-byte header with the count at byte 4, then
// 14-byte entries. Each entry gives width, height, colour count, bit depth and the number of the
// icon resource holding the image.
TEST(ProgramResources, IconGroupsHaveTheirSizesIn16Colours) {
    struct Group {
        int id;
        std::vector<int> sizes; // in entry order
    };
    // The program's icon also at 48 pixels, for the host window and the desktop.
    for (const Group& group : {Group{IDI_PROGRAM, {32, 16, 48}}, Group{IDI_SHORTCUT, {32, 16}}}) {
        SCOPED_TRACE(group.id);
        HRSRC found = FindResourceW(Program(), MAKEINTRESOURCEW(group.id), RT_GROUP_ICON);
        ASSERT_NE(found, nullptr);
        auto* p = static_cast<const uint8_t*>(LockResource(LoadResource(Program(), found)));
        std::span<const uint8_t> bytes(p, SizeofResource(Program(), found));
        size_t count = group.sizes.size();
        // Checked before any entry is read: three sizes need at least 6 + 3 * 14 = 48 bytes.
        ASSERT_GE(bytes.size(), 6u + count * 14u);
        ASSERT_EQ(bytes[4], count);
        std::vector<int> sizes;
        for (size_t i = 0; i < count; ++i) {
            // The third entry, for example, starts at byte 6 + 28 = 34.
            const uint8_t* e = p + 6 + 14 * i;
            sizes.push_back(e[0]);
            EXPECT_EQ(e[1], e[0]);
            EXPECT_EQ(e[2], 16) << "16 colours";
            EXPECT_EQ(e[6], 4) << "4 bits per pixel";
            uint16_t imageId = uint16_t(e[12] | e[13] << 8);
            // The group holds only the image's number, so the image must exist as a resource of
            // its own; its pixels are not looked at.
            EXPECT_NE(FindResourceW(Program(), MAKEINTRESOURCEW(imageId), RT_ICON), nullptr);
        }
        // Compared in order, so the same sizes in another sequence fail.
        EXPECT_EQ(sizes, group.sizes);
    }
}

TEST(ProgramResources, BitmapsAre18By18) {
    for (int id : {IDB_UP_ARROW, IDB_DOWN_ARROW, IDB_RIGHT_ARROW, IDB_GEAR, IDB_QUESTION}) {
        SCOPED_TRACE(id);
        HRSRC found = FindResourceW(Program(), MAKEINTRESOURCEW(id), RT_BITMAP);
        ASSERT_NE(found, nullptr);
        auto* p = static_cast<const uint8_t*>(LockResource(LoadResource(Program(), found)));
        // A bitmap resource starts directly with its 40-byte info header, without the file header
        // of a .bmp file. Width lies at byte 4 and height at byte 8, both little-endian.
        ASSERT_GE(SizeofResource(Program(), found), 40u);
        int32_t width = int32_t(p[4] | p[5] << 8 | p[6] << 16 | p[7] << 24);
        int32_t height = int32_t(p[8] | p[9] << 8 | p[10] << 16 | p[11] << 24);
        EXPECT_EQ(width, 18);
        // A negative height marks rows stored from the top down; either direction is accepted.
        EXPECT_EQ(height < 0 ? -height : height, 18);
    }
}

TEST(ProgramResources, MainEditorTemplateHasItsFrameAndButtons) {
    HRSRC found = FindResourceW(Program(), MAKEINTRESOURCEW(IDD_MAIN_EDITOR), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    auto bytes = kv::res::ResourceBytesAt(LockResource(LoadResource(Program(), found)));
    ASSERT_TRUE(bytes);
    auto t = kv::res::ParseDialogTemplate(*bytes);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->cx, 162);
    EXPECT_EQ(t->cy, 177);
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->faceName, u"Tahoma");
    EXPECT_EQ(t->style & 0x80800000u, 0x80800000u); // WS_POPUP | WS_BORDER
    // The ids are 2 (IDCANCEL) and 1 (IDOK), Cancel above OK. In dialog units, Cancel ends at 144
    // + 11 = 155, one unit above OK, and both end at 107 + 51 = 158, inside the width of 162.
    struct {
        int id;
        int16_t x, y, cx, cy;
    } buttons[] = {{2, 107, 144, 51, 11}, {1, 107, 156, 51, 11}};
    for (const auto& b : buttons) {
        // Looked up by id, so the order of the controls in the template may change without failing
        // the test.
        auto item = std::find_if(t->items.begin(), t->items.end(),
                                 [&](const kv::res::DialogItem& i) { return i.id == b.id; });
        ASSERT_NE(item, t->items.end());
        EXPECT_EQ(item->className, u"BUTTON");
        EXPECT_EQ(std::tuple(item->x, item->y, item->cx, item->cy),
                  std::tuple(b.x, b.y, b.cx, b.cy));
    }
}
