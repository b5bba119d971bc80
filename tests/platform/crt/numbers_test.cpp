/*
 * Checks how text is turned into numbers, in two families. The _wtol and wcstol16 results are
 * compared with the host's strtol, narrowed to 32 bits, for value and for where reading stopped.
 * The dialog readers are compared with a table, because they report failure through a flag and
 * give 0 instead of clamping.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "tests/platform/crt/ascii_wide.h"
#include "win32/crt.h"

namespace {

// strtol with a 32-bit long: the host's strtol, clamped to the 32-bit range.
long Strtol32(const char* s, size_t* endOffset) {
    char* end = nullptr;
    long value = std::strtol(s, &end, 10);
    *endOffset = static_cast<size_t>(end - s);
    // Matters where the host's long has 64 bits: 2147483648 then arrives whole and is cut to
    // INT32_MAX. Longer input is first clamped by strtol and then again here.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return value;
}

const char* const kNumberInputs[] = {
    "",
    "0",
    "42",
    "  42",
    "\t-17abc",
    "+5",
    "-",
    "+",
    "   ",
    "- 5",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "99999999999999999999",
    "-99999999999999999999999",
    "12 34",
    "0x1A",
    "007",
    " \n\r\v\f9",
    "abc",
    "1205\r\n",
    "+-3",
    "00000000000000000000000012",
};

TEST(Numbers, WtolAndWcstolMatchStrtolWith32BitLong) {
    for (const char* input : kNumberInputs) {
        SCOPED_TRACE(testing::Message() << "input \"" << input << "\"");
        size_t expectedEnd = 0;
        long expected = Strtol32(input, &expectedEnd);
        std::u16string wide = Wide(input);
        EXPECT_EQ(_wtol(wide.c_str()), expected);
        LPCWSTR end = nullptr;
        EXPECT_EQ(wcstol16(wide.c_str(), &end), expected);
        // ASCII widens one unit per byte, so the offsets compare directly. Input without a number,
        // such as "+-3", stops at offset 0, and "0x1A" stops at 1 after reading the zero.
        EXPECT_EQ(static_cast<size_t>(end - wide.c_str()), expectedEnd);
    }
}

TEST(Numbers, WcstolAcceptsNullEnd) {
    EXPECT_EQ(wcstol16(u"-8", nullptr), -8);
}

TEST(Numbers, DlgReadsTakeLeadingDigitsAndFailBeyondTheRange) {
    struct Case {
        const char16_t* text;
        UINT unsignedValue;
        BOOL unsignedOk;
        UINT signedValue;
        BOOL signedOk;
    };
    // The unsigned reader takes up to 4294967295 and refuses a sign; the signed one takes
    // -2147483648 to 2147483647. 4294967301 is 2^32 + 5 and must fail rather than wrap round to 5.
    const Case cases[] = {
        {u"0", 0, TRUE, 0, TRUE},
        {u"240", 240, TRUE, 240, TRUE},
        {u"  17", 17, TRUE, 17, TRUE},
        {u"\t9", 9, TRUE, 9, TRUE},
        {u"12abc", 12, TRUE, 12, TRUE},
        {u"000000000000000000000042", 42, TRUE, 42, TRUE},
        {u"2147483647", 2147483647u, TRUE, 2147483647u, TRUE},
        {u"2147483648", 2147483648u, TRUE, 0, FALSE},
        {u"4294967295", 4294967295u, TRUE, 0, FALSE},
        {u"4294967296", 0, FALSE, 0, FALSE},
        {u"4294967301", 0, FALSE, 0, FALSE},
        {u"99999999999", 0, FALSE, 0, FALSE},
        {u"99999999999999999999999999", 0, FALSE, 0, FALSE},
        {u"-5", 0, FALSE, UINT(-5), TRUE},
        {u"+5", 0, FALSE, 5, TRUE},
        {u"-2147483648", 0, FALSE, UINT(INT32_MIN), TRUE},
        {u"-2147483649", 0, FALSE, 0, FALSE},
        {u"-", 0, FALSE, 0, FALSE},
        {u"", 0, FALSE, 0, FALSE},
        {u"   ", 0, FALSE, 0, FALSE},
        {u"x1", 0, FALSE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        // Neither TRUE nor FALSE, so a reader that leaves the flag alone is caught.
        BOOL ok = 2;
        EXPECT_EQ(ParseDlgUnsigned(c.text, &ok), c.unsignedValue);
        EXPECT_EQ(ok, c.unsignedOk);
        ok = 2;
        EXPECT_EQ(ParseDlgSigned(c.text, &ok), c.signedValue);
        EXPECT_EQ(ok, c.signedOk);
    }
    // The flag is optional; out-of-range text still gives 0 without it.
    EXPECT_EQ(ParseDlgUnsigned(u"33", nullptr), 33u);
    EXPECT_EQ(ParseDlgSigned(u"99999999999", nullptr), 0u);
}

} // namespace
