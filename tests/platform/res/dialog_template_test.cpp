// Dialog templates of both forms, as the resource compiler writes them and
// as hand-made bytes, and the refusal of truncated or corrupt templates.
#include <gtest/gtest.h>

#include "tests/platform/res/res_fixture.h"
#include "win32/crt.h"
#include "win32/internal/dialog_template.h"
#include "win32/internal/utf8.h"
#include "win32/resource.h"

using kv::res::DialogItem;
using kv::res::DialogTemplate;
using kv::res::ParseDialogTemplate;
using kv::res::testing::Bytes;
using kv::res::testing::FixtureModule;

namespace {

// Finds a dialog of the fixture module by number and gives its raw bytes. LockResource yields only
// a pointer, so ResourceBytesAt supplies the length. A dialog that is not found gives an empty
// span, which the parser refuses, so the caller's ASSERT_TRUE on the parsed template fails.
std::span<const uint8_t> TemplateBytes(int id) {
    HMODULE module = FixtureModule();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    if (found == nullptr)
        return {};
    const void* p = LockResource(LoadResource(module, found));
    auto bytes = kv::res::ResourceBytesAt(p);
    return bytes ? *bytes : std::span<const uint8_t>{};
}

// What one parsed control must hold. The id is 32 bits wide and signed so that it can hold both
// 0xFFFF from the plain form and -1 from the extended one. textId counts only when text is null,
// and a styleBits of 0 checks nothing about the style.
struct ItemExpectation {
    int32_t id;
    const char16_t* className;
    const char16_t* text; // nullptr: an ordinal text
    uint16_t textId;
    int16_t x, y, cx, cy;
    DWORD styleBits; // bits that must be set
};

void ExpectItems(const DialogTemplate& t, const std::vector<ItemExpectation>& expected) {
    // A differing count must stop here, since the loop indexes the parsed items by the expected
    // count. ASSERT_EQ leaves only this helper; the calling test goes on.
    ASSERT_EQ(t.items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const DialogItem& item = t.items[i];
        const ItemExpectation& e = expected[i];
        SCOPED_TRACE(testing::Message() << "item " << i);
        EXPECT_EQ(item.id, e.id);
        // Class names compare ignoring case (GNU windres writes them in
        // capitals, llvm-windres as spelled).
        EXPECT_EQ(lstrcmpiW(item.className.c_str(), e.className), 0)
            << kv::ToUtf8(item.className.c_str());
        // Unlike class names, texts must match exactly, including case.
        if (e.text) {
            EXPECT_EQ(item.text.name, e.text);
        } else {
            EXPECT_TRUE(item.text.isId());
            EXPECT_EQ(item.text.id, e.textId);
        }
        EXPECT_EQ(item.x, e.x);
        EXPECT_EQ(item.y, e.y);
        EXPECT_EQ(item.cx, e.cx);
        EXPECT_EQ(item.cy, e.cy);
        // Only the listed bits are compared, so further style bits set by the resource compiler do
        // not fail the test.
        EXPECT_EQ(item.style & e.styleBits, e.styleBits);
    }
}

} // namespace

TEST(DialogTemplate, PlainFormFromTheResourceCompiler) {
    std::span<const uint8_t> bytes = TemplateBytes(10);
    ASSERT_FALSE(bytes.empty());
    auto t = ParseDialogTemplate(bytes);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->extended);
    // WS_POPUP (0x80000000), WS_BORDER (0x00800000) and DS_SETFONT (0x40). The last one announces
    // the point size and face name checked below.
    EXPECT_EQ(t->style & 0x80800040u, 0x80800040u);
    EXPECT_EQ(t->x, 5);
    EXPECT_EQ(t->y, 6);
    EXPECT_EQ(t->cx, 162);
    EXPECT_EQ(t->cy, 177);
    EXPECT_EQ(t->title, u"Plain");
    EXPECT_TRUE(t->hasFont);
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->faceName, u"Tahoma");
    // A template without a menu reads as the number 0, not as an empty name.
    EXPECT_TRUE(t->menu.isId() && t->menu.id == 0);
    // The static control's id stays 0xFFFF: the plain form stores 16 bits and they are not
    // sign-extended. Its text is the number 114, which with style 0xE (SS_BITMAP) names a bitmap
    // resource.
    ExpectItems(*t, {
                        {1000, u"SysListView32", u"List1", 0, 0, 14, 160, 95, 0x50818009},
                        {1, u"BUTTON", u"OK", 0, 107, 156, 51, 11, 0},
                        {1013, u"EDIT", u"", 0, 119, 4, 29, 12, 0x2080},
                        {1029, u"msctls_updown32", u"", 0, 148, 4, 11, 14, 0x36},
                        {0xFFFF, u"STATIC", nullptr, 114, 18, 9, 20, 20, 0xE},
                        {1049, u"SysTabControl32", u"Tab1", 0, 0, 0, 160, 14, 0},
                    });
}

TEST(DialogTemplate, ExtendedFormFromTheResourceCompiler) {
    auto t = ParseDialogTemplate(TemplateBytes(11));
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->extended);
    EXPECT_EQ(t->exStyle, 0x200u);
    // The dialog's own class name is compared ignoring case too, like those of the controls.
    EXPECT_EQ(lstrcmpiW(t->windowClass.name.c_str(), u"KvClass"), 0);
    EXPECT_EQ(t->pointSize, 9);
    EXPECT_EQ(t->weight, 700);
    EXPECT_EQ(t->italic, 1);
    EXPECT_EQ(t->faceName, u"Tahoma");
    // The label's id is -1 here, where the plain form gives 0xFFFF, because extended items store
    // all 32 bits.
    ExpectItems(*t, {
                        {1058, u"BUTTON", u"English", 0, 8, 10, 53, 16, 0x50030009},
                        {1107, u"COMBOBOX", u"", 0, 85, 50, 55, 100, 0x00200042},
                        {-1, u"STATIC", u"Label", 0, 4, 2, 155, 8, 0},
                    });
    EXPECT_EQ(t->items[0].exStyle, 0x20u);
    EXPECT_EQ(t->items[0].helpId, 77u);
}

// Without a font the header ends after the title, and with no items nothing follows it; the parser
// must accept this as a whole template.
TEST(DialogTemplate, TemplateWithoutControlsOrFont) {
    auto t = ParseDialogTemplate(TemplateBytes(12));
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->hasFont);
    EXPECT_TRUE(t->items.empty());
}

namespace {

// A hand-made plain template: menu by number, class by name, one item of a
// named class with a numbered text and two bytes of creation data.
Bytes HandMadePlain() {
    // The header fields and strings take 58 bytes, so align4 pads to 60, as each item must start
    // on a four-byte boundary. The item count lies at byte 8, after the two style words. The item
    // takes 40 bytes, the last four being the creation data's size and the data itself. The
    // corruption test below patches by these offsets.
    Bytes b;
    b.u32(0x80000040).u32(0).u16(1).u16(1).u16(2).u16(30).u16(40);
    b.u16(0xFFFF).u16(144).str(u"Cls").str(u"Title").u16(8).str(u"Tahoma");
    b.align4();
    b.u32(0x50000000).u32(0).u16(3).u16(4).u16(5).u16(6).u16(1234);
    b.str(u"Custom").u16(0xFFFF).u16(109).u16(2).u16(0xBEEF);
    return b;
}

// An extended template, marked by the leading 1 and 0xFFFF, with no menu, class, title or font.
// Its style lacks DS_SETFONT, so the item follows the empty title directly, at byte 32. The item's
// class is the atom 0x81 and its creation data size is 0.
Bytes HandMadeExtended() {
    Bytes b;
    b.u16(1).u16(0xFFFF).u32(0).u32(0).u32(0x80000000).u16(1).u16(0).u16(0).u16(10).u16(10);
    b.u16(0).u16(0).str(u"");
    b.align4();
    b.u32(5).u32(0).u32(0x50000000).u16(1).u16(2).u16(3).u16(4).u32(0x12345);
    b.u16(0xFFFF).u16(0x81).str(u"x").u16(0);
    return b;
}

} // namespace

TEST(DialogTemplate, HandMadeFormsKeepMenuClassOrdinalsAndCreationData) {
    Bytes plain = HandMadePlain();
    auto t = ParseDialogTemplate(plain.data);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->menu.isId());
    EXPECT_EQ(t->menu.id, 144);
    EXPECT_EQ(t->windowClass.name, u"Cls");
    ASSERT_EQ(t->items.size(), 1u);
    EXPECT_EQ(t->items[0].className, u"Custom");
    EXPECT_TRUE(t->items[0].text.isId());
    EXPECT_EQ(t->items[0].text.id, 109);
    // The word 0xBEEF is stored low byte first, and the two size bytes before it are not part of
    // the data.
    EXPECT_EQ(t->items[0].creationData, (std::vector<uint8_t>{0xEF, 0xBE}));

    Bytes extended = HandMadeExtended();
    t = ParseDialogTemplate(extended.data);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->extended);
    ASSERT_EQ(t->items.size(), 1u);
    // 0x12345 does not fit in 16 bits; an id read as a single word would come out as 0x2345.
    EXPECT_EQ(t->items[0].id, 0x12345) << "the extended form has 32-bit ids";
    // The predefined class atom 0x81 is turned into its name, so users of the template need not
    // handle atoms.
    EXPECT_EQ(t->items[0].className, u"EDIT");
    EXPECT_EQ(t->items[0].helpId, 5u);
}

TEST(DialogTemplate, TruncatedOrCorruptTemplatesAreRefused) {
    for (Bytes b : {HandMadePlain(), HandMadeExtended()}) {
        // Both templates end with their last needed byte, with no padding after it, so every
        // shorter length, 0 included, cuts something off and must be refused.
        for (size_t n = 0; n < b.data.size(); ++n) {
            std::vector<uint8_t> cut(b.data.begin(), b.data.begin() + long(n));
            EXPECT_FALSE(ParseDialogTemplate(cut)) << "cut at " << n;
        }
    }
    Bytes unknownAtom = HandMadeExtended();
    // The last eight bytes are the class atom, the text "x" with its terminator and the creation
    // data size, so this is the atom's low byte.
    unknownAtom.data[unknownAtom.data.size() - 8] = 0x99; // class atom 0x81 -> 0x99
    EXPECT_FALSE(ParseDialogTemplate(unknownAtom.data));

    Bytes tooManyItems = HandMadePlain();
    // The count becomes 65535 while the bytes hold one item, so parsing must fail when the data
    // runs out.
    tooManyItems.data[8] = 0xFF; // item count
    tooManyItems.data[9] = 0xFF;
    EXPECT_FALSE(ParseDialogTemplate(tooManyItems.data));

    Bytes creationPastEnd = HandMadePlain();
    // The size's low byte goes from 2 to 40, but only two bytes follow it.
    creationPastEnd.data[creationPastEnd.data.size() - 4] = 40; // creation data size
    EXPECT_FALSE(ParseDialogTemplate(creationPastEnd.data));
}
