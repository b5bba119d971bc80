/*
 * Compares wsprintfW and swprintf16 with the C library's snprintf where both know the format, and
 * with literal results where they do not. The table tests widen each ASCII format, run both
 * formatters on the same value, and narrow the result for comparison. The remaining tests cover
 * 64-bit numbers, widths taken from arguments, cut-off output and odd input. Filler characters
 * behind the buffers show whether anything was written too far.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/platform/crt/ascii_wide.h"
#include "win32/crt.h"

namespace {

TEST(Format, NumbersMatchSnprintf) {
    struct Case {
        const char* format;
        int value;
    };
    const Case cases[] = {
        {"%d", 0},         {"%d", 1205},    {"%d", -1},     {"%d", INT32_MIN},
        {"%d", INT32_MAX}, {"%i", -42},     {"%u", -1},     {"%u", INT32_MIN + 5},
        {"%x", 255},       {"%X", 0xBEEF},  {"%x", -1},     {"%5d", 42},
        {"%-5d|", 42},     {"%05d", 42},    {"%05d", -42},  {"%-05d|", -42},
        {"%2d", 12345},    {"%08x", 0xABC}, {"[%3u]", 7},   {"%c", 'A'},
        {"%3c|", 'z'},     {"%-3c|", 'z'},  {"%d\r\n", 19}, {"100%%", 0},
        {"a%d%%b", 5},     {"%hd", 12},     {"%lx", 0x1F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        char expected[64];
        std::snprintf(expected, sizeof expected, c.format, c.value);
        WCHAR out[64];
        std::u16string format = Wide(c.format);
        int n = wsprintfW(out, format.c_str(), c.value);
        EXPECT_EQ(Narrow(out), expected);
        // The result counts the units written without the terminator, as snprintf does for text
        // that fits.
        EXPECT_EQ(n, static_cast<int>(std::string(expected).size()));
    }
}

TEST(Format, TextsMatchSnprintf) {
    struct Case {
        const char* format;
        const char* value;
    };
    const Case cases[] = {
        {"%s", ""},       {"%s\r\n", "Main"}, {"%8s|", "abc"}, {"%-8s|", "abc"},   {"%2s", "abcd"},
        {"%.2s", "abcd"}, {"%.9s", "ab"},     {"<%s>", "x y"}, {"%5.2s|", "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        char expected[64];
        std::snprintf(expected, sizeof expected, c.format, c.value);
        WCHAR out[64];
        std::u16string format = Wide(c.format);
        std::u16string value = Wide(c.value);
        wsprintfW(out, format.c_str(), value.c_str());
        EXPECT_EQ(Narrow(out), expected);
    }
}

TEST(Format, LongPrefixTakesA32BitLong) {
    WCHAR out[32];
    wsprintfW(out, u"%ld %lu %lx", static_cast<LONG>(-7), static_cast<ULONG>(9),
              static_cast<ULONG>(0x1F));
    EXPECT_EQ(std::u16string(out), u"-7 9 1f");
}

TEST(Format, I64PrefixTakesA64BitNumber) {
    // Each row spells the conversion twice, because the C library writes the 64-bit prefix as ll
    // and not as I64.
    struct Case {
        const char* format;
        const char* printf;
        long long value;
    };
    const Case cases[] = {
        {"%I64d", "%lld", 0},
        {"%I64d", "%lld", 4194306},
        {"%I64d", "%lld", INT64_MIN},
        {"%I64d", "%lld", INT64_MAX},
        {"%I64u", "%llu", -1},
        {"%I64x", "%llx", 0x123456789AB},
        {"%I64X", "%llX", -1},
        {"%12I64d|", "%12lld|", -5000000000LL},
        {"%-12I64u|", "%-12llu|", 5000000000LL},
        {"%012I64d", "%012lld", -5000000000LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        char expected[64];
        std::snprintf(expected, sizeof expected, c.printf, c.value);
        WCHAR out[64];
        std::u16string format = Wide(c.format);
        wsprintfW(out, format.c_str(), c.value);
        EXPECT_EQ(Narrow(out), expected);
    }
    WCHAR out[64];
    // The arguments after the 64-bit one show that it was taken at its full size; otherwise 7 and
    // the text would be read from the wrong place.
    wsprintfW(out, u"%I64d %d %s", 1LL << 40, 7, u"end");
    EXPECT_EQ(std::u16string(out), u"1099511627776 7 end");
}

TEST(Format, StarWidthAndSeveralArguments) {
    WCHAR out[64];
    // Each star takes its width from the arguments before the value: 4 pads 7 to "   7", and 3
    // with the minus sign pads "ab" to "ab ".
    wsprintfW(out, u"%*d|%-*s|%c%c", 4, 7, 3, u"ab", 0xFEFF, u'\n');
    EXPECT_EQ(std::u16string(out), u"   7|ab |\uFEFF\n");
    wsprintfW(out, u"err=%d", 1400);
    EXPECT_EQ(std::u16string(out), u"err=1400");
}

TEST(Format, WideTextsAreCopiedUnitForUnit) {
    WCHAR out[32];
    wsprintfW(out, u"%s=%d", u"ｽｷﾝ設定", -3);
    EXPECT_EQ(std::u16string(out), u"ｽｷﾝ設定=-3");
}

TEST(Format, WsprintfStopsAt1024Units) {
    std::u16string big(2000, u'x');
    // The buffer is longer than the limit, so unit 1024 can prove that output stopped. Of the 2000
    // units 1023 are kept, and the terminator lands at index 1023.
    std::u16string out(1100, u'#');
    int n = wsprintfW(out.data(), u"%s", big.c_str());
    EXPECT_EQ(n, 1023);
    EXPECT_EQ(out[1023], 0);
    EXPECT_EQ(out[1024], u'#');
}

TEST(Format, Swprintf16NeverWritesPastCapacity) {
    struct Case {
        size_t capacity;
        int result;
        const char16_t* text;
    };
    // The full text has 4 + 2 + 3 = 9 units and so needs a capacity of 10. With 9, eight units and
    // the terminator are kept and the result is -1; with 1, only the terminator fits.
    const Case cases[] = {
        {16, 9, u"1205\r\nabc"},
        {10, 9, u"1205\r\nabc"},
        {9, -1, u"1205\r\nab"},
        {1, -1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        std::u16string out(20, u'#');
        EXPECT_EQ(swprintf16(out.data(), c.capacity, u"%d\r\n%s", 1205, u"abc"), c.result);
        EXPECT_EQ(std::u16string(out.c_str()), c.text);
        for (size_t i = c.capacity; i < out.size(); ++i)
            EXPECT_EQ(out[i], u'#') << "unit " << i;
    }
    // A capacity of 0 leaves no room even for the terminator, so the unit must stay as it was.
    WCHAR untouched = u'#';
    EXPECT_EQ(swprintf16(&untouched, 0, u"x"), -1);
    EXPECT_EQ(untouched, u'#');
}

TEST(Format, NullTextAndUnknownConversions) {
    WCHAR out[32];
    // The cast matters in a variable argument list, where the null has to be passed as a pointer.
    wsprintfW(out, u"%s", static_cast<LPCWSTR>(nullptr));
    EXPECT_EQ(std::u16string(out), u"(null)");
    // An unknown conversion loses its percent sign and keeps its letter, while a percent sign at
    // the very end is copied.
    wsprintfW(out, u"%q%");
    EXPECT_EQ(std::u16string(out), u"q%");
}

} // namespace
