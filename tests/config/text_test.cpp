/*
 * Checks the bounded text types and helpers of the configuration at the edges of their capacity.
 * Text256 and CompactText must both keep at most 255 units and a terminator, whatever the length
 * of the source, and both must accept a source that lies inside their own buffer. The later
 * CompactText tests move texts between short and long forms and then hold thousands at once, to
 * show that no text disturbs another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "config/text.h"

namespace {

TEST(Text256, CopiesAreBoundedAndTerminated) {
    struct Case {
        size_t length;
        size_t kept;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {254, 254}, {255, 255}, {256, 255}, {1000, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The guard units sit right behind the text, so a copy that runs over its end changes
        // their 0x5555 pattern.
        struct {
            Text256 text;
            WCHAR guard[4];
        } box;
        std::memset(&box, 0x55, sizeof box);
        // Both bytes of this unit, 0xFF71, are nonzero and differ, so a copy that loses or swaps a
        // byte shows.
        std::u16string source(c.length, u'ｱ');
        box.text = source.c_str();
        EXPECT_EQ(TextLength(box.text), static_cast<int>(c.kept));
        EXPECT_EQ(std::u16string(box.text), source.substr(0, c.kept));
        for (WCHAR g : box.guard)
            EXPECT_EQ(g, 0x5555);
    }
}

TEST(Text256, NullSelfAndOverlappingSources) {
    Text256 text{};
    text = u"abcdef";
    text = static_cast<LPCWSTR>(text);
    EXPECT_EQ(std::u16string(text), u"abcdef");
    // Source and destination overlap here: the copy starts at the third unit of the buffer it
    // writes to, so "abcdef" must become "cdef" without reading units already overwritten.
    text = text.chars + 2;
    EXPECT_EQ(std::u16string(text), u"cdef");
    text = nullptr;
    EXPECT_EQ(std::u16string(text), u"");
}

TEST(Text256, LengthAndEqualityStayWithinAnUnterminatedBuffer) {
    Text256 text;
    // Filling every unit leaves no terminator, so the length has to come from the capacity and not
    // from a search that runs past the buffer.
    for (WCHAR& c : text.chars)
        c = u'x';
    EXPECT_EQ(TextLength(text), TEXT_CAPACITY - 1);
    std::u16string x255(255, u'x');
    EXPECT_TRUE(TextEquals(text, x255.c_str()));
    text = u"Main";
    EXPECT_TRUE(TextEquals(text, u"Main"));
    // One operand is a prefix of the other in both checks, so a comparison that stops at the end
    // of the shorter text would wrongly pass.
    EXPECT_FALSE(TextEquals(text, u"Mai"));
    EXPECT_FALSE(TextEquals(text, u"Mains"));
}

TEST(CopyTextBounded, KeepsWithinCapacity) {
    WCHAR buffer[6];
    std::memset(buffer, 0x55, sizeof buffer);
    // A capacity of 4 holds three units and the terminator; the fifth unit keeps its fill.
    CopyTextBounded(buffer, 4, u"abcdef");
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(buffer[4], 0x5555);
    // With capacity 0 there is no room even for a terminator, so the buffer must stay untouched
    // and still start with the "a" of the copy before. Capacity 1 below leaves room for the
    // terminator alone.
    CopyTextBounded(buffer, 0, u"zz");
    EXPECT_EQ(buffer[0], u'a');
    CopyTextBounded(buffer, 1, u"zz");
    EXPECT_EQ(buffer[0], 0);
}

TEST(CompactText, CopiesAreBoundedAndTerminated) {
    struct Case {
        size_t length;
        size_t kept;
    };
    // Inline, at the inline limit, on the heap, at and past the limit.
    const Case cases[] = {{0, 0},     {1, 1},     {6, 6},     {7, 7},     {8, 8},
                          {200, 200}, {255, 255}, {256, 255}, {1000, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::u16string source(c.length, u'ｱ');
        CompactText text;
        text = source.c_str();
        EXPECT_EQ(text.Length(), static_cast<int>(c.kept));
        EXPECT_EQ(std::u16string(text), source.substr(0, c.kept));
        CompactText assigned;
        // Assign takes a length instead of looking for a terminator, and cuts to the same 255
        // units.
        ASSERT_TRUE(assigned.Assign(source.data(), source.size()));
        EXPECT_EQ(std::u16string(assigned), source.substr(0, c.kept));
        // The copy is made before the move, so it must keep its units after its source has been
        // emptied.
        CompactText copy = assigned;
        CompactText moved = std::move(assigned);
        EXPECT_EQ(std::u16string(copy), source.substr(0, c.kept));
        EXPECT_EQ(std::u16string(moved), source.substr(0, c.kept));
        EXPECT_EQ(std::u16string(assigned), u"");
    }
}

TEST(CompactText, GrowsShrinksAndTakesItsOwnSuffix) {
    CompactText text;
    EXPECT_EQ(std::u16string(text), u"");
    const char16_t* steps[] = {u"abc", u"a much longer text on the heap", u"short", u"",
                               u"another text longer than six"};
    for (const char16_t* step : steps) {
        text = step;
        EXPECT_EQ(std::u16string(text), step);
    }
    // The source lies in the text's own storage, 8 units in, just after "another ". Its units must
    // be taken before that storage is overwritten or given up.
    text = static_cast<LPCWSTR>(text) + 8;
    EXPECT_EQ(std::u16string(text), u"text longer than six");
    text.Clear();
    EXPECT_EQ(text.Length(), 0);
    EXPECT_EQ(std::u16string(text), u"");
    CompactText other;
    other = u"x";
    text = other;
    // Clearing the source after the assignment shows that the two texts do not share units.
    other = nullptr;
    EXPECT_EQ(std::u16string(text), u"x");
    EXPECT_EQ(std::u16string(other), u"");
}

// Many long texts fill several chunks of text blocks; every text must keep
// its own units while others are freed, shortened and lengthened around it.
TEST(CompactText, ManyLongTextsKeepTheirOwnUnits) {
    const int kTexts = 12000; // about 3 MB of blocks: the first chunk and two more
    auto expected = [](int n, int round) {
        // The remainder is 0 to 248, so lengths run from 7 to 255, all past the inline limit of
        // six. Text 1 in round 1 gets 7 + 48 = 55 units.
        size_t length = 7 + static_cast<size_t>(n * 37 + round * 11) % 249;
        std::u16string units(length, u' ');
        // The starting letter shifts with the text's number and the round, so units from a
        // neighbour or an earlier round do not match.
        for (size_t i = 0; i < length; ++i)
            units[i] = static_cast<char16_t>(u'A' + (n + round + i) % 50);
        return units;
    };
    std::vector<CompactText> texts(kTexts);
    for (int n = 0; n < kTexts; ++n) {
        std::u16string units = expected(n, 0);
        ASSERT_TRUE(texts[static_cast<size_t>(n)].Assign(units.data(), units.size()));
    }
    // Every third text is emptied, the others take texts of other lengths,
    // so freed blocks are reused by texts of every size.
    for (int n = 0; n < kTexts; ++n) {
        if (n % 3 == 0) {
            texts[static_cast<size_t>(n)] = nullptr;
            continue;
        }
        std::u16string units = expected(n, 1);
        ASSERT_TRUE(texts[static_cast<size_t>(n)].Assign(units.data(), units.size()));
    }
    for (int n = 0; n < kTexts; n += 3) {
        std::u16string units = expected(n, 2);
        ASSERT_TRUE(texts[static_cast<size_t>(n)].Assign(units.data(), units.size()));
    }
    // Checking waits until all three rounds are done, so damage by a later write to an earlier
    // text is caught. Multiples of three hold round 2, the others round 1.
    for (int n = 0; n < kTexts; ++n) {
        ASSERT_EQ(std::u16string(texts[static_cast<size_t>(n)]), expected(n, n % 3 == 0 ? 2 : 1))
            << n;
    }
}

} // namespace
