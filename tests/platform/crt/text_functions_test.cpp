/*
 * Tests the wide string functions against their narrow C counterparts where ASCII input allows it,
 * and against fixed results elsewhere. Comparison and character search run the same input through
 * both sides. The copying and appending tests fill the buffer with '#' first, so that a write
 * beyond the stated capacity shows up.
 */
#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>

#include "tests/platform/crt/ascii_wide.h"
#include "win32/crt.h"

namespace {

// The C functions promise only the sign of their result, so it is reduced to -1, 0 or 1. The wide
// functions must then return exactly these values.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// "_x" and "[" begin with characters that lie between 'Z' and 'a'. Their order against letters
// shows whether case is folded to lower, as strcasecmp does, or to upper.
const char* const kWords[] = {"", "a", "A", "ab", "abc", "ABD", "Abc", "b", "_x", "[", "Z", "z~"};

TEST(TextFunctions, CompareMatchesStrcmpAndStrcasecmp) {
    for (const char* a : kWords) {
        for (const char* b : kWords) {
            SCOPED_TRACE(testing::Message() << '"' << a << "\" vs \"" << b << '"');
            std::u16string wa = Wide(a), wb = Wide(b);
            EXPECT_EQ(lstrcmpW(wa.c_str(), wb.c_str()), Sign(std::strcmp(a, b)));
            EXPECT_EQ(lstrcmpiW(wa.c_str(), wb.c_str()), Sign(strcasecmp(a, b)));
        }
    }
}

TEST(TextFunctions, CaseInsensitiveBeyondAscii) {
    EXPECT_EQ(lstrcmpiW(u"ÄÖÜ", u"äöü"), 0);
    EXPECT_EQ(lstrcmpiW(u"ПРИВЕТ", u"привет"), 0);
    EXPECT_EQ(lstrcmpiW(u"ＡＢＣ", u"ａｂｃ"), 0);
    EXPECT_NE(lstrcmpiW(u"ｱ", u"ｲ"), 0);
    EXPECT_LT(lstrcmpW(u"A", u"ｱ"), 0);
}

TEST(TextFunctions, LengthsAndCopies) {
    EXPECT_EQ(wcslen16(u""), 0u);
    // The voiced mark is a unit of its own in half-width katakana, which makes five units.
    EXPECT_EQ(wcslen16(u"ﾏｰｼﾞﾝ"), 5u);
    EXPECT_EQ(lstrlenW(u"abc"), 3);
    EXPECT_EQ(lstrlenW(nullptr), 0);
    WCHAR buffer[8];
    EXPECT_EQ(lstrcpyW(buffer, u"copy"), buffer);
    EXPECT_EQ(std::u16string(buffer), u"copy");
}

TEST(TextFunctions, LstrcpynKeepsWithinCapacity) {
    struct Case {
        int capacity;
        const char16_t* expected;
    };
    // The capacity includes the terminator, so 4 keeps "abc" and 5 is the first that holds all of
    // "abcd".
    const Case cases[] = {{1, u""}, {2, u"a"}, {4, u"abc"}, {5, u"abcd"}, {6, u"abcd"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        std::u16string out(8, u'#');
        lstrcpynW(out.data(), u"abcd", c.capacity);
        EXPECT_EQ(std::u16string(out.c_str()), c.expected);
        for (size_t i = static_cast<size_t>(c.capacity); i < out.size(); ++i)
            EXPECT_EQ(out[i], u'#');
    }
    WCHAR untouched = u'#';
    lstrcpynW(&untouched, u"abc", 0);
    EXPECT_EQ(untouched, u'#');
}

TEST(TextFunctions, Wcscat16AppendsWhatFits) {
    struct Case {
        const char16_t* start;
        size_t capacity;
        const char16_t* expected;
    };
    // The capacity is that of the whole buffer, not the room left. With "ab" and 5, two more units
    // and the terminator fit; with 3, nothing can be added.
    const Case cases[] = {
        {u"ab", 8, u"abcde"},
        {u"ab", 5, u"abcd"},
        {u"ab", 3, u"ab"},
        {u"", 2, u"c"},
    };
    for (const Case& c : cases) {
        std::u16string out(10, u'#');
        // The extra unit copies the terminator, which marks where appending starts.
        std::copy(c.start, c.start + wcslen16(c.start) + 1, out.begin());
        wcscat16(out.data(), c.capacity, u"cde");
        EXPECT_EQ(std::u16string(out.c_str()), c.expected);
        EXPECT_EQ(out[c.capacity], u'#');
    }
}

TEST(TextFunctions, FindCharacterMatchesStrchrAndStrrchr) {
    const char* text = "\\Windows\\Start Menu\\a.lnk";
    std::u16string wide = Wide(text);
    // Searching for the terminator succeeds at the end of the text, and 'q' is absent, so both
    // kinds of result are compared.
    for (char c : {'\\', '.', 'W', 'q', '\0'}) {
        SCOPED_TRACE(c);
        const char* first = std::strchr(text, c);
        const char* last = std::strrchr(text, c);
        LPCWSTR wideFirst = wcschr16(wide.c_str(), static_cast<WCHAR>(c));
        LPCWSTR wideLast = wcsrchr16(wide.c_str(), static_cast<WCHAR>(c));
        ASSERT_EQ(first == nullptr, wideFirst == nullptr);
        ASSERT_EQ(last == nullptr, wideLast == nullptr);
        if (first != nullptr) {
            EXPECT_EQ(wideFirst - wide.c_str(), first - text);
            EXPECT_EQ(wideLast - wide.c_str(), last - text);
        }
    }
}

} // namespace
