// Device shortcut files: quoted and plain targets, arguments, the count
// prefix, encodings and malformed files.
#include <gtest/gtest.h>

#include "platform/image/lnk.h"
#include "tests/support/image_fixtures.h"

namespace {

using kv::image::ParseShortcut;
using kv::test::Bytes;

// Copies the bytes unchanged and adds no terminating zero, so escapes such as \xe9 reach the
// parser raw.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(Shortcut, TargetsAndArguments) {
    struct Case {
        std::string file;
        std::u16string target;
        std::u16string arguments;
    };
    // The count covers the text after '#', in characters and not bytes: the UTF-8 case states 16
    // for a command of 18 bytes and still keeps its whole extension. A plain target ends at the
    // first blank, a quoted one at its closing quote. In the single-byte case 0xE9 is followed by
    // 't', which is not valid UTF-8.
    const Case cases[] = {
        {"23#\"\\Windows\\pword.exe\" -n", u"\\Windows\\pword.exe", u"-n"},
        {"22#\"\\Program Files\\a.exe\"", u"\\Program Files\\a.exe", u""},
        {"16#\\Windows\\ie.exe", u"\\Windows\\ie.exe", u""},
        {"28#\\Windows\\ie.exe http://x/ y", u"\\Windows\\ie.exe", u"http://x/ y"},
        {"17#\\Windows\\ie.exe\r\n", u"\\Windows\\ie.exe", u""},      // line end not counted
        {"99#\\Windows\\x.exe  -a \r\n", u"\\Windows\\x.exe", u"-a"}, // count past the end
        {"  9#\\a.exe -b -c", u"\\a.exe", u"-b"},                     // count cuts the rest
        {"6#\"\\a b\"", u"\\a b", u""},
        {"16#\\Windows\\\xc3\xa9t\xc3\xa9.exe", u"\\Windows\\\u00e9t\u00e9.exe", u""}, // UTF-8
        {"12#\\Windows\\\xe9t\xe9", u"\\Windows\\\u00e9t\u00e9", u""}, // single-byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto shortcut = ParseShortcut(Text(c.file));
        ASSERT_TRUE(shortcut);
        EXPECT_EQ(shortcut->target, c.target);
        EXPECT_EQ(shortcut->arguments, c.arguments);
    }
}

TEST(Shortcut, FixtureFilesRoundTrip) {
    for (bool quoted : {true, false})
        for (bool utf16 : {false, true}) {
            SCOPED_TRACE(std::to_string(quoted) + std::to_string(utf16));
            auto shortcut = ParseShortcut(
                kv::test::ShortcutFile(u"\\Windows\\\u65e5\u672c.exe", u"-x 1", quoted, utf16));
            ASSERT_TRUE(shortcut);
            // The name has characters outside ASCII, so the text must come out the same whichever
            // way the file was encoded.
            EXPECT_EQ(shortcut->target, u"\\Windows\\\u65e5\u672c.exe");
            EXPECT_EQ(shortcut->arguments, u"-x 1");
        }
}

TEST(Shortcut, MalformedFilesAreRefused) {
    // The count is applied before the command is split: 3 keeps only the two quotes and a blank,
    // which leaves an empty target.
    const char* cases[] = {
        "",
        "#\\a.exe",           // no count
        "12\\Windows\\a.exe", // no '#'
        "x1#\\a.exe",         // count not first
        "5#\"\\a.exe",        // unclosed quote
        "0#\\a.exe",          // empty command
        "3#\"\" -x",          // empty target
        "4#   \r\n",          // blanks only
    };
    for (const char* file : cases) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(ParseShortcut(Text(file)));
    }
    // The content would parse if it were shorter; the file is one byte over the limit, so size
    // alone must refuse it.
    Bytes huge = Text("10#\\a.exe ");
    huge.resize(kv::image::kMaxShortcutFileBytes + 1, 'x');
    EXPECT_FALSE(ParseShortcut(huge));
    EXPECT_TRUE(ParseShortcut(Text("9999999999999#\\a.exe"))) << "long counts saturate, not wrap";
}

} // namespace
