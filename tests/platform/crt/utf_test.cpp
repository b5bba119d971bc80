/*
 * Checks the conversions between UTF-8 and UTF-16, whole strings as well as single sequences,
 * against tables of bytes and expected text. Ill-formed input is never refused by the string
 * conversions: each bad piece turns into U+FFFD and reading goes on after it. The single-step
 * decoders also report how far they moved, which a caller needs to find the next sequence.
 */
#include <gtest/gtest.h>

#include <string>

#include "win32/internal/utf8.h"

namespace {

// Bytes, whether they are well-formed, and what they read as.
struct Utf8Case {
    const char* what;
    std::string bytes;
    bool wellFormed;
    std::u16string text;
};

// The number of replacements follows how far a sequence could still have been valid. E6 97 is a
// good start of three bytes, so cut short it gives one; after E0 an 80 can't follow, so E0 80 AF
// gives three.
const Utf8Case kUtf8Cases[] = {
    {"empty", "", true, u""},
    {"ASCII", "a\x7F", true, u"a\x7F"},
    {"two bytes", "\xC3\xA9", true, u"\u00E9"},
    {"three bytes", "\xE6\x97\xA5", true, u"\u65E5"},
    {"four bytes, a pair", "\xF0\x9F\x98\x80", true, u"\U0001F600"},
    {"highest code", "\xF4\x8F\xBF\xBF", true, u"\U0010FFFF"},
    {"U+FFFD itself", "\xEF\xBF\xBD", true, u"\uFFFD"},
    {"stray continuation", "a\x80z", false, u"a\uFFFDz"},
    {"lead bytes that start nothing", "\xC0\xC1\xF5\xFF", false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"overlong slash, two bytes", "\xC0\xAF", false, u"\uFFFD\uFFFD"},
    {"overlong, three bytes", "\xE0\x80\xAF", false, u"\uFFFD\uFFFD\uFFFD"},
    {"overlong, four bytes", "\xF0\x8F\xBF\xBF", false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", false, u"\uFFFD\uFFFD\uFFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"cut short before a letter", "\xE6\x97z", false, u"\uFFFDz"},
    {"cut short at the end", "x\xF0\x9F\x98", false, u"x\uFFFD"},
    {"a lead byte where a continuation belongs", "\xC3\xC3\xA9", false, u"\uFFFD\u00E9"},
};

TEST(Utf8, EachIllFormedPieceReadsAsOneReplacement) {
    for (const Utf8Case& c : kUtf8Cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kv::IsUtf8(c.bytes), c.wellFormed);
        EXPECT_EQ(kv::FromUtf8(c.bytes), c.text);
        // Only well-formed bytes survive the round trip: a replaced piece would be written back as
        // EF BF BD, not as the bytes it came from.
        if (c.wellFormed) {
            EXPECT_EQ(kv::ToUtf8(c.text), c.bytes);
        }
    }
}

TEST(Utf8, DecodeSaysWhatOneSequenceTakes) {
    struct Case {
        std::string bytes;
        bool ok;
        char32_t code;
        size_t length;
    };
    const Case cases[] = {
        {"A", true, U'A', 1},
        {"\xE6\x97\xA5rest", true, 0x65E5, 3},
        {"\xF0\x9F\x98\x80", true, 0x1F600, 4},
        {"\xE6\x97", false, 0xFFFD, 2},
        {"\xED\xBF\xBF", false, 0xFFFD, 1},
        {"\x80", false, 0xFFFD, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Both start at 0, a value no case expects, so a failing decode must still write U+FFFD
        // and a length. E6 97 takes 2, but ED BF BF takes 1, because BF can't follow ED.
        char32_t code = 0;
        size_t length = 0;
        EXPECT_EQ(kv::DecodeUtf8(c.bytes, &code, &length), c.ok);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(length, c.length);
    }
}

TEST(Utf16, ALoneHalfOfAPairWritesAsOneReplacement) {
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"plain", "plain"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t(0xD83D)) + u"x", "\xEF\xBF\xBDx"},
        {std::u16string(1, char16_t(0xDE00)) + std::u16string(1, char16_t(0xD83D)),
         "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {u"a" + std::u16string(1, char16_t(0xD83D)), "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kv::ToUtf8(c.text), c.bytes);
        EXPECT_EQ(kv::ToUtf8(c.text.c_str()), c.bytes);
    }
    // The cast picks the pointer overload, for which null reads as an empty string.
    EXPECT_EQ(kv::ToUtf8(static_cast<LPCWSTR>(nullptr)), "");
}

TEST(Utf16, DecodeGivesALoneSurrogateBackForCallersThatKeepIt) {
    std::u16string text = std::u16string(1, char16_t(0xDC00)) + u"\U0001F600";
    size_t i = 0;
    // The index moves past what was read: one unit for the lone half, then two for the pair, so 0
    // becomes 1 and then 3.
    EXPECT_EQ(kv::DecodeUtf16(text, &i), char32_t(0xDC00));
    EXPECT_EQ(i, 1u);
    EXPECT_EQ(kv::DecodeUtf16(text, &i), char32_t(0x1F600));
    EXPECT_EQ(i, 3u);
}

} // namespace
