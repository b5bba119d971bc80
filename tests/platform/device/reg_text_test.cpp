// The registry file's text: the forms read, the form written (checked by a
// second reader), and the lines refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/device/registry_tree.h"
#include "tests/platform/device/genuine_reg.h"
#include "win32/device.h"
#include "win32/internal/utf8.h"

using namespace kv::device;
using kv::ToUtf8;
using kv::test::DeviceRegFile;
using kv::test::KeysOf;
using kv::test::ReadGenuine;

namespace {

// Walks down from the root at that index, one FindSubkey for each part. A missing part makes the
// result null and it stays null through the rest of the path; an empty path gives the root key
// itself.
const RegKey* KeyAt(const RegTree& tree, int root, std::initializer_list<const char16_t*> path) {
    const RegKey* key = tree.roots[root].get();
    for (const char16_t* part : path) {
        key = key != nullptr ? FindSubkey(*key, part) : nullptr;
    }
    return key;
}

// Low byte first, and no terminator is added: u"ab" gives 61 00 62 00. Callers that want a NUL
// must put it in the string.
std::vector<BYTE> Wide(const std::u16string& s) {
    std::vector<BYTE> out;
    for (char16_t c : s) {
        out.push_back(static_cast<BYTE>(c));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    return out;
}

// Every unit of a literal, its terminator included.
template <size_t N> std::vector<BYTE> Units(const char16_t (&text)[N]) {
    // N counts the literal's closing NUL, and passing it as the length keeps inner NULs too:
    // u"x\0y\0" has N = 5 and gives ten bytes, where a plain conversion would stop after x.
    return Wide(std::u16string(text, N));
}

// The file's text in UTF-8 with LF line ends (the written form is UTF-16LE).
std::string Lines(const std::string& file) {
    std::u16string text;
    // Starts at 2 to step over the byte-order mark, then joins two bytes to a unit, low byte
    // first.
    for (size_t i = 2; i + 1 < file.size(); i += 2)
        text += static_cast<char16_t>(BYTE(file[i]) | BYTE(file[i + 1]) << 8);
    std::string out = ToUtf8(text.c_str());
    std::string lines;
    // CR can be dropped bytewise after the conversion, since in UTF-8 the byte 0x0D never occurs
    // inside a longer sequence.
    for (char c : out) {
        if (c != '\r')
            lines += c;
    }
    return lines;
}

// The data of value name in the key at path below HKEY_CURRENT_USER.
std::vector<BYTE> DataOf(const RegTree& tree, std::initializer_list<const char16_t*> path,
                         const char16_t* name, DWORD* type = nullptr) {
    // Index 1 is HKEY_CURRENT_USER. The cast drops the const that KeyAt put on its result; nothing
    // is changed through the pointer here.
    RegKey* key = const_cast<RegKey*>(KeyAt(tree, 1, path));
    RegValue* value = key != nullptr ? FindValue(*key, name) : nullptr;
    // A missing key and a missing value both end here. ADD_FAILURE lets the caller go on with
    // empty data, and *type keeps what the caller put in it.
    if (value == nullptr) {
        ADD_FAILURE() << "no value " << ToUtf8(name);
        return {};
    }
    if (type != nullptr)
        *type = value->type;
    return value->data;
}

} // namespace

TEST(RegText, EveryValueTypeAndNameIsWrittenAsRegeditWritesIt) {
    // 600 bytes are far more than one 80-column line holds, so this value must be wrapped.
    // Stepping by 7 modulo 256 keeps neighbouring bytes different, so a byte lost or repeated at a
    // line break shows.
    std::vector<BYTE> longBinary;
    for (int i = 0; i < 600; ++i)
        longBinary.push_back(static_cast<BYTE>(i * 7));
    // The name alone is wider than 80 columns, so the writer meets a first line that is already
    // too long before its data begin.
    const std::u16string longName(300, u'n');
    // The rows fix when the readable forms apply. REG_SZ is quoted text if its data are whole
    // units ending in their sole NUL, with no CR or LF; otherwise it is hex(1). REG_DWORD needs
    // exactly four bytes, low byte first, so EF BE AD DE is dword:deadbeef, while two bytes become
    // hex(4). The number in hex(...) is itself hexadecimal: REG_QWORD, 11, is hex(b). A name has
    // no hex form, so its CR and LF are escaped.
    struct Case {
        std::u16string name;
        DWORD type;
        std::vector<BYTE> data;
        const char* line; // as written, in UTF-8; nullptr: wrapped, checked by the reader
    } cases[] = {
        {u"", REG_SZ, Units(u"default"), "@=\"default\""},
        {u"Text", REG_SZ, Units(u"a \"q\" \\ b"), "\"Text\"=\"a \\\"q\\\" \\\\ b\""},
        {u"Empty", REG_SZ, Units(u""), "\"Empty\"=\"\""},
        {u"Ümlaut ✓ 日本語 😀", REG_SZ, Units(u"значение 😀"),
         "\"Ümlaut ✓ 日本語 😀\"=\"значение 😀\""},
        {u"Inner NUL", REG_SZ, Units(u"a\0b"), "\"Inner NUL\"=hex(1):61,00,00,00,62,00,00,00"},
        {u"No NUL", REG_SZ, Wide(u"ab"), "\"No NUL\"=hex(1):61,00,62,00"},
        {u"Odd", REG_SZ, {0x41, 0x00, 0x42}, "\"Odd\"=hex(1):41,00,42"},
        {u"Lines", REG_SZ, Units(u"a\r\nb"), "\"Lines\"=hex(1):61,00,0d,00,0a,00,62,00,00,00"},
        {u"Expand", REG_EXPAND_SZ, Units(u"%a%"), "\"Expand\"=hex(2):25,00,61,00,25,00,00,00"},
        {u"Multi", REG_MULTI_SZ, Units(u"x\0y\0"),
         "\"Multi\"=hex(7):78,00,00,00,79,00,00,00,00,00"},
        {u"Number", REG_DWORD, {0xEF, 0xBE, 0xAD, 0xDE}, "\"Number\"=dword:deadbeef"},
        {u"Short number", REG_DWORD, {0x01, 0x02}, "\"Short number\"=hex(4):01,02"},
        {u"Big endian", 5, {0, 0, 0, 1}, "\"Big endian\"=hex(5):00,00,00,01"},
        {u"Quad", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}, "\"Quad\"=hex(b):01,02,03,04,05,06,07,08"},
        {u"Binary", REG_BINARY, {0x00, 0xFF}, "\"Binary\"=hex:00,ff"},
        {u"No bytes", REG_BINARY, {}, "\"No bytes\"=hex:"},
        {u"None", REG_NONE, {}, "\"None\"=hex(0):"},
        {u"Odd type", 0xFFFFFFFF, {0xAB}, "\"Odd type\"=hex(ffffffff):ab"},
        {u"name \\ \" = ] \r\n",
         REG_DWORD,
         {1, 0, 0, 0},
         "\"name \\\\ \\\" = ] \\r\\n\"=dword:00000001"},
        {u"Long", REG_BINARY, longBinary, nullptr},
        {longName, REG_MULTI_SZ, Wide(std::u16string(200, u'm') + u'\0' + u'\0'), nullptr},
    };
    RegTree tree;
    ResetTree(&tree);
    // The bracket inside the key name makes the readers look past the first ] for the end of the
    // header line.
    RegKey* key = AddSubkey(AddSubkey(tree.roots[1].get(), u"Software"), u"Ключ ] with spaces");
    for (const Case& c : cases)
        SetValue(key, c.name, c.type, c.data);
    // A key with neither values nor subkeys must still get its header line, or it would be lost on
    // reading back.
    AddSubkey(key, u"Empty");
    SetValue(tree.roots[3].get(), u"AtRoot", REG_DWORD, {5, 0, 0, 0});

    std::string file = FormatRegText(tree);
    std::string lines = Lines(file);
    // rfind from position 0 compares the beginning alone. Software has no values of its own but
    // still gets a header, and the last header ends in a single line end because its values follow
    // directly.
    EXPECT_EQ(file.rfind(DeviceRegFile("Windows Registry Editor Version 5.00\n\n"
                                       "[HKEY_CURRENT_USER]\n\n"
                                       "[HKEY_CURRENT_USER\\Software]\n\n"
                                       "[HKEY_CURRENT_USER\\Software\\Ключ ] with spaces]\n"),
                         0),
              0u)
        << lines;
    for (const Case& c : cases) {
        if (c.line != nullptr) {
            // The line ends on both sides make this a match of the whole line, so a value with
            // extra text after it, or one that was wrapped, is not found.
            EXPECT_NE(lines.find(std::string("\n") + c.line + "\n"), std::string::npos)
                << c.line << "\n"
                << lines;
        }
    }
    // HKEY_USERS, index 3, follows directly on the last key of index 1: the root between them,
    // HKEY_LOCAL_MACHINE, is empty and gets no header.
    EXPECT_NE(
        lines.find("[HKEY_CURRENT_USER\\Software\\Ключ ] with spaces\\Empty]\n\n[HKEY_USERS]\n"
                   "\"AtRoot\"=dword:00000005\n\n"),
        std::string::npos)
        << lines;

    // A reader of the genuine grammar finds the same keys and data.
    kv::test::GenuineFile genuine = ReadGenuine(file);
    ASSERT_TRUE(genuine.ok) << genuine.error << "\n" << lines;
    EXPECT_EQ(genuine.keys, KeysOf(tree)) << kv::test::Describe(genuine.keys);
    EXPECT_LE(genuine.widestHexLine, 80u);
    // A further byte takes three characters, so a line broken at the last byte that fits into 80
    // columns is at least 78 wide.
    EXPECT_GE(genuine.widestHexLine, 78u); // the long values are wrapped, not cut short

    RegTree again;
    std::string error;
    ASSERT_TRUE(ParseRegText(file, &again, &error)) << error;
    EXPECT_EQ(KeysOf(again), KeysOf(tree));
    // Comparing the text as well as the keys also covers order and layout: reading and writing
    // again must give the same bytes.
    EXPECT_EQ(FormatRegText(again), file);
}

TEST(RegText, EachFormIsReadInItsEncoding) {
    // With CRLF line ends and no byte-order mark, REGEDIT4 means code page 1252 even where the
    // bytes are valid UTF-8: C3 A9 is read as two characters. Its hex(2) and hex(7) data are 8-bit
    // strings.
    const std::string crlf4 = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n";
    // The same header with bare LF is the earlier form: UTF-8 where the bytes allow it, else 1252,
    // and hex(2) data are UTF-16 already. The line ends alone tell it from the form above.
    const std::string lf4 = "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n";
    const std::string lf5 = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n";
    // Data are given as they must stand in the tree, in UTF-16. The 8-bit hex(2):41,80,00 becomes
    // 41 00 AC 20 00 00, since 80 is the euro sign in 1252, while hex(1):41,80 stays two bytes.
    // The byte-order mark row shows that a mark overrides 1252.
    struct Case {
        const char* what;
        std::string file;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {"REGEDIT4: code page 1252", crlf4 + "\"v\"=\"caf\xE9 \xA3 \x80\"\r\n", REG_SZ,
         Units(u"café £ €")},
        {"REGEDIT4: 1252 whatever the line ends", lf4 + "\"v\"=\"caf\xE9\"\n", REG_SZ,
         Units(u"café")},
        {"REGEDIT4: 1252 though valid UTF-8", crlf4 + "\"v\"=\"caf\xC3\xA9\"\r\n", REG_SZ,
         Units(u"cafÃ©")},
        {"REGEDIT4: unassigned 1252 bytes", crlf4 + "\"v\"=\"\x81\x8D\"\r\n", REG_SZ,
         Units(u"\u0081\u008D")},
        {"REGEDIT4: hex(2) as an 8-bit string", crlf4 + "\"v\"=hex(2):41,80,00\r\n", REG_EXPAND_SZ,
         Units(u"A€")},
        {"REGEDIT4: hex(7) as 8-bit strings", crlf4 + "\"v\"=hex(7):61,00,62,00,00\r\n",
         REG_MULTI_SZ, Units(u"a\0b\0")},
        {"REGEDIT4: other hex data as they stand",
         crlf4 + "\"v\"=hex(1):41,80\r\n",
         REG_SZ,
         {0x41, 0x80}},
        {"earlier form: UTF-8", lf4 + "\"v\"=\"caf\xC3\xA9\"\n", REG_SZ, Units(u"café")},
        {"earlier form: hex(2) as UTF-16",
         lf4 + "\"v\"=hex(2):41,00,00,00\n",
         REG_EXPAND_SZ,
         {0x41, 0, 0, 0}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + crlf4 + "\"v\"=\"caf\xC3\xA9\"\r\n", REG_SZ,
         Units(u"café")},
        {"Version 5.00 in UTF-8", lf5 + "\"v\"=\"caf\xC3\xA9\"\n", REG_SZ, Units(u"café")},
        {"Version 5.00 in 1252", lf5 + "\"v\"=\"caf\xE9\"\n", REG_SZ, Units(u"café")},
        {"Version 5.00: hex(2) as UTF-16",
         lf5 + "\"v\"=hex(2):41,00,00,00\n",
         REG_EXPAND_SZ,
         {0x41, 0, 0, 0}},
        {"UTF-16: Version 5.00",
         DeviceRegFile("Windows Registry Editor Version 5.00\n\n"
                       "[HKEY_CURRENT_USER\\K]\n\"v\"=\"日本\"\n"),
         REG_SZ, Units(u"日本")},
        {"UTF-16: REGEDIT4's hex(2)",
         DeviceRegFile("REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"v\"=hex(2):41,00\n"), REG_EXPAND_SZ,
         Units(u"A")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegTree tree;
        std::string error;
        ASSERT_TRUE(ParseRegText(c.file, &tree, &error)) << error;
        DWORD type = 0;
        // Must come before the check of type, which DataOf fills in.
        EXPECT_EQ(DataOf(tree, {u"K"}, u"v", &type), c.data);
        EXPECT_EQ(type, c.type);
    }
    // Names of keys and values are read in the file's encoding too.
    RegTree tree;
    std::string error;
    ASSERT_TRUE(ParseRegText("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Caf\xE9]\r\n\"\xA3\"=\"\"\r\n",
                             &tree, &error))
        << error;
    // The lookup uses a small c where the file has a capital, so this needs both the decoded E9
    // and a search that ignores case. An empty string is still two zero bytes, its terminator.
    EXPECT_EQ(DataOf(tree, {u"café"}, u"£"), Units(u""));
}

TEST(RegText, ReadsTheFormsRegeditWrites) {
    // Gathers variations the reader must accept: a UTF-8 mark before REGEDIT4, a comment, blanks
    // around the equals sign, HEX in capitals, data continued after a backslash, and the short
    // root name hklm.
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
    // Found by another spelling above, the key still keeps the one in the file.
    EXPECT_EQ(korvane->name, u"Korvane");
    ASSERT_EQ(korvane->values.size(), 5u);
    std::u16string name(u"Sample \"quoted\" \\ ü");
    std::vector<BYTE> expected;
    // The appended NUL is the terminator that the reader adds to quoted text.
    for (char16_t c : name + u'\0') {
        expected.push_back(static_cast<BYTE>(c));
        expected.push_back(static_cast<BYTE>(c >> 8));
    }
    EXPECT_EQ(FindValue(*korvane, u"name")->data, expected);
    EXPECT_EQ(FindValue(*korvane, u"")->type, static_cast<DWORD>(REG_SZ));
    // The digits 0000000A are the number 10, stored low byte first.
    EXPECT_EQ(FindValue(*korvane, u"Count")->data, (std::vector<BYTE>{10, 0, 0, 0}));
    EXPECT_EQ(FindValue(*korvane, u"Bytes")->data, (std::vector<BYTE>{1, 2, 3, 4}));
    EXPECT_EQ(FindValue(*korvane, u"Multi")->type, static_cast<DWORD>(REG_MULTI_SZ));
    // Index 2 is HKEY_LOCAL_MACHINE. The file names just the deepest key, so the reader has to
    // create the parents on the way.
    EXPECT_NE(KeyAt(tree, 2, {u"Software", u"Microsoft", u"Today", u"Items", u"Korvane"}), nullptr);
    // Subkeys in the order of the file.
    ASSERT_EQ(korvane->subkeys.size(), 1u);
    // FileList1 has no header of its own; it exists because the path to its subkey 0 goes through
    // it.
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
        {"\xFF\xFEW\0i\0n\0", "an odd number"},
        {"\xEF\xBB\xBFREGEDIT4\n\xE9\n", "not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RegTree tree;
        std::string error;
        // c.text is a C string and ends at its first NUL, so the UTF-16 row arrives as the three
        // bytes FF FE 57, which is what makes its length odd.
        EXPECT_FALSE(ParseRegText(c.text, &tree, &error));
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << error;
    }
}

TEST(RegText, AFileBeyondTheRegistrysLimitsIsRefusedWholeWithItsLine) {
    // Builds a path with the given number of names below the root, which itself does not count as
    // a level. The first name has nameLength characters and the others one, so depth and name
    // length can be tested apart.
    auto path = [](size_t levels, size_t nameLength) {
        std::string p = "HKEY_CURRENT_USER";
        for (size_t i = 0; i < levels; ++i)
            p += "\\" + std::string(i == 0 ? nameLength : 1, 'k');
        return p;
    };
    // Rows come in pairs around each limit: 255 and 256, 512 and 513, 16383 and 16384. The larger
    // one must fail, which catches a limit that is off by one.
    struct Case {
        const char* what;
        std::string line;  // the third line of the file, after a first key
        const char* error; // null: it loads
    } cases[] = {
        {"a key name of 255", "[" + path(1, 255) + "]", nullptr},
        {"a key name of 256", "[" + path(1, 256) + "]",
         "line 3: a key name longer than 255 characters"},
        {"512 levels", "[" + path(512, 1) + "]", nullptr},
        {"513 levels", "[" + path(513, 1) + "]", "line 3: keys nested deeper than 512 levels"},
        {"513 levels with empty names between", "[" + path(512, 1) + "\\\\\\x]",
         "line 3: keys nested deeper than 512 levels"},
        {"a value name of 16383", "\"" + std::string(16383, 'v') + "\"=dword:1", nullptr},
        {"a value name of 16384", "\"" + std::string(16384, 'v') + "\"=dword:1",
         "line 3: a value name longer than 16383 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "REGEDIT4\n[HKEY_CURRENT_USER\\First]\n" + c.line + "\n";
        RegTree tree;
        std::string error;
        bool loaded = ParseRegText(text, &tree, &error);
        EXPECT_EQ(loaded, c.error == nullptr) << error;
        if (c.error != nullptr) {
            // The whole message is compared here, not just its beginning, so a change of wording
            // in the parser must be made in the table too.
            EXPECT_EQ(error, c.error);
            continue;
        }
        // What loads is written in a form that loads again alike.
        RegTree again;
        ASSERT_TRUE(ParseRegText(FormatRegText(tree), &again, &error)) << error;
        EXPECT_EQ(KeysOf(again), KeysOf(tree));
    }
}

TEST(RegTree, NamesAreFoundIgnoringCaseThroughAdditionsAndRemovals) {
    RegKey key;
    const int kNames = 1000;
    // Names run "Value A0", "Value B1" and so on, the letter starting over after 26. The data byte
    // wraps at 256, so number 300 holds 44.
    for (int i = 0; i < kNames; ++i) {
        SetValue(&key,
                 u"Value " + std::u16string(1, char16_t(u'A' + i % 26)) +
                     kv::FromUtf8(std::to_string(i)),
                 REG_DWORD, {BYTE(i)});
        AddSubkey(&key, u"Key\u00C9" + kv::FromUtf8(std::to_string(i)));
    }
    // Every third removed, from the end down and from the start up.
    for (int i = kNames - 1; i >= 0; i -= 3) {
        std::u16string name = kv::FromUtf8(std::to_string(i));
        EXPECT_TRUE(
            RemoveValue(&key, u"VALUE " + std::u16string(1, char16_t(u'a' + i % 26)) + name));
        RemoveSubkey(&key, FindSubkey(key, u"key\u00E9" + name));
    }
    int kept = 0;
    for (int i = 0; i < kNames; ++i) {
        SCOPED_TRACE(i);
        std::u16string name = kv::FromUtf8(std::to_string(i));
        RegValue* value =
            FindValue(key, u"vAlUe " + std::u16string(1, char16_t(u'a' + i % 26)) + name);
        RegKey* sub = FindSubkey(key, u"KEY\u00C9" + name);
        // The same rule as the removal loop, solved for i: 0 and 999 give a remainder of 0 and are
        // gone, 1 gives 998 % 3 = 2 and stays.
        bool removed = (kNames - 1 - i) % 3 == 0;
        EXPECT_EQ(value == nullptr, removed);
        EXPECT_EQ(sub == nullptr, removed);
        if (removed)
            continue;
        // Found where the lists hold them, in the order of their creation.
        ASSERT_NE(value, nullptr);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(value->data, std::vector<BYTE>{BYTE(i)});
        // kept counts the survivors before i and is therefore its position: 1 is at 0, 2 at 1, 4
        // at 2. A lookup that still used positions from before the removals would fail here.
        EXPECT_EQ(value, &key.values[size_t(kept)]);
        EXPECT_EQ(sub, key.subkeys[size_t(kept)].get());
        ++kept;
    }
    // Found entries alone would not reveal leftovers at the end of the list; the count, 666, does.
    EXPECT_EQ(key.values.size(), size_t(kept));
    // "Value X23" is still there, so the beginning of a name must not pass for the name.
    EXPECT_EQ(FindValue(key, u"Value X"), nullptr);
}

TEST(RegTree, AKeyAMillionLevelsDeepGoesWithoutRecursion) {
    RegTree tree;
    ResetTree(&tree);
    std::shared_ptr<RegKey> held;
    RegKey* key = tree.roots[1].get();
    // Each new key becomes the parent of the next, giving one chain. Freed by nested destructor
    // calls, it would need about a million stack frames and overrun the stack.
    for (int level = 0; level < 1000000; ++level) {
        key = AddSubkey(key, u"k");
        // AddSubkey returns a plain pointer, so shared ownership of the new key is taken from its
        // parent's list, where it is the sole entry.
        if (level == 500000)
            held = key->parent->subkeys[0]; // as an open handle keeps a key
    }
    ResetTree(&tree);
    // The kept key outlives its tree, parentless and deleted, with all below it.
    ASSERT_EQ(held.use_count(), 1);
    // The parent is gone with the tree, so a pointer left here would dangle.
    EXPECT_EQ(held->parent, nullptr);
    EXPECT_TRUE(held->deleted);
    EXPECT_EQ(held->subkeys.size(), 1u);
    // Frees the held key and the 499,999 levels below it. This release starts from a handle rather
    // than from ResetTree, and it too must not recurse.
    held.reset();
}
