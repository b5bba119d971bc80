// Reading REGEDIT4 text: the forms accepted and the lines refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/device/registry_tree.h"
#include "win32/device.h"

using namespace kv::device;

namespace {

const RegKey* KeyAt(const RegTree& tree, int root, std::initializer_list<const char16_t*> path) {
    const RegKey* key = tree.roots[root].get();
    for (const char16_t* part : path) {
        key = key != nullptr ? FindSubkey(*key, part) : nullptr;
    }
    return key;
}

} // namespace

TEST(RegText, ReadsTheFormsRegeditWrites) {
    const std::string text = "\xEF\xBB\xBFREGEDIT4\r\n"
                             "\r\n"
                             "; a comment\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Korvane]\r\n"
                             "\"Name\"=\"Sample \\\"quoted\\\" \\\\ ü\"\r\n"
                             "@=\"default\"\r\n"
                             "\"Count\" = dword:0000000A\r\n"
                             "\"Bytes\"=hex:01,02,\\\r\n"
                             "  03,04\r\n"
                             "\"Multi\"=HEX(7):61,00,00,00,00,00\r\n"
                             "\r\n"
                             "[hklm\\Software\\Microsoft\\Today\\Items\\Korvane]\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Korvane\\FileList1\\0]\r\n";
    RegTree tree;
    std::string error;
    ASSERT_TRUE(ParseRegText(text, &tree, &error)) << error;
    RegKey* korvane = const_cast<RegKey*>(KeyAt(tree, 1, {u"software", u"KORVANE"}));
    ASSERT_NE(korvane, nullptr);
    EXPECT_EQ(korvane->name, u"Korvane");
    ASSERT_EQ(korvane->values.size(), 5u);
    std::u16string name(u"Sample \"quoted\" \\ ü");
    std::vector<BYTE> expected;
    for (char16_t c : name + u'\0') {
        expected.push_back(static_cast<BYTE>(c));
        expected.push_back(static_cast<BYTE>(c >> 8));
    }
    EXPECT_EQ(FindValue(*korvane, u"name")->data, expected);
    EXPECT_EQ(FindValue(*korvane, u"")->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(FindValue(*korvane, u"Count")->data, (std::vector<BYTE>{10, 0, 0, 0}));
    EXPECT_EQ(FindValue(*korvane, u"Bytes")->data, (std::vector<BYTE>{1, 2, 3, 4}));
    EXPECT_EQ(FindValue(*korvane, u"Multi")->type, static_cast<DWORD>(REG_MULTI_SZ));
    EXPECT_NE(KeyAt(tree, 2, {u"Software", u"Microsoft", u"Today", u"Items", u"Korvane"}), nullptr);
    // Subkeys in the order of the file.
    ASSERT_EQ(korvane->subkeys.size(), 1u);
    EXPECT_EQ(korvane->subkeys[0]->name, u"FileList1");

    RegTree again;
    ASSERT_TRUE(ParseRegText(FormatRegText(tree), &again, &error)) << error;
    EXPECT_EQ(FormatRegText(again), FormatRegText(tree));
}

TEST(RegText, RefusesWhatItCannotRead) {
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"", "line 0"},
        {"REGEDIT5\n", "line 1"},
        {"REGEDIT4\n\"a\"=\"b\"\n", "line 2"},                     // value outside a key
        {"REGEDIT4\n[HKEY_NOWHERE\\x]\n", "line 2"},               // unknown root
        {"REGEDIT4\n[-HKEY_CURRENT_USER\\x]\n", "line 2"},         // deletion
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x\n", "line 2"},           // no bracket
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=-\n", "line 3"}, // deletion
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=\"open\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=\"b\" junk\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=dword:123456789\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=dword:xyz\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=hex:1,,2\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=hex:123\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=hex(zz):00\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=\"\\q\"\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"\"=\"b\"\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\n\"a\"=hex:01,\\\n  zz\n", "line 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RegTree tree;
        std::string error;
        EXPECT_FALSE(ParseRegText(c.text, &tree, &error));
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << error;
    }
}
