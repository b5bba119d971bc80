#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
        struct {
            Text256 text;
            WCHAR guard[4];
        } box;
        std::memset(&box, 0x55, sizeof box);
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
    text = text.chars + 2;
    EXPECT_EQ(std::u16string(text), u"cdef");
    text = nullptr;
    EXPECT_EQ(std::u16string(text), u"");
}

TEST(Text256, LengthAndEqualityStayWithinAnUnterminatedBuffer) {
    Text256 text;
    for (WCHAR& c : text.chars)
        c = u'x';
    EXPECT_EQ(TextLength(text), TEXT_CAPACITY - 1);
    std::u16string x255(255, u'x');
    EXPECT_TRUE(TextEquals(text, x255.c_str()));
    text = u"Main";
    EXPECT_TRUE(TextEquals(text, u"Main"));
    EXPECT_FALSE(TextEquals(text, u"Mai"));
    EXPECT_FALSE(TextEquals(text, u"Mains"));
}

TEST(CopyTextBounded, KeepsWithinCapacity) {
    WCHAR buffer[6];
    std::memset(buffer, 0x55, sizeof buffer);
    CopyTextBounded(buffer, 4, u"abcdef");
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(buffer[4], 0x5555);
    CopyTextBounded(buffer, 0, u"zz");
    EXPECT_EQ(buffer[0], u'a');
    CopyTextBounded(buffer, 1, u"zz");
    EXPECT_EQ(buffer[0], 0);
}

} // namespace
