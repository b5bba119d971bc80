/*
 * Checks reading and writing UTF-16 text through C streams. Line reading is compared with fgets by
 * giving both the same text, once as bytes and once as little-endian units, for a range of buffer
 * sizes. Other tests fix the byte order, the handling of an incomplete last unit, and the point at
 * which a write error becomes visible.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/platform/crt/ascii_wide.h"
#include "win32/crt.h"

namespace {

FILE* TempWith(const std::string& bytes) {
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Without the rewind, reading would start behind the bytes just written.
    std::rewind(f);
    return f;
}

std::string Utf16le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

TEST(WideStreams, LinesMatchFgetsForEveryBufferSize) {
    const std::string texts[] = {"",         "one\r\ntwo\r\n",   "a\nb",
                                 "\n\n\r\n", "long line no end", "x\r\n\r\nyy\r\nzzz"};
    for (const std::string& text : texts) {
        for (int count = 1; count <= 8; ++count) {
            SCOPED_TRACE(testing::Message() << "text \"" << text << "\" count " << count);
            FILE* narrow = TempWith(text);
            FILE* wide = TempWith(Utf16le(text));
            for (;;) {
                char expected[16];
                WCHAR got[16];
                char* e = std::fgets(expected, count, narrow);
                LPWSTR g = fgetws16(got, count, wide);
                // With a count of 1 neither function reads anything, so the end of the file would
                // not be reached and the loop has to be left here.
                if (count == 1) {
                    // Room for the terminator only: an empty line, nothing read.
                    ASSERT_EQ(g, got);
                    EXPECT_EQ(got[0], 0);
                    EXPECT_EQ(e, expected);
                    break;
                }
                // Both readers must end at the same call; a null on one side only would leave
                // nothing to compare.
                ASSERT_EQ(e == nullptr, g == nullptr);
                if (e == nullptr)
                    break;
                EXPECT_EQ(Narrow(got), expected);
            }
            std::fclose(narrow);
            std::fclose(wide);
        }
    }
}

TEST(WideStreams, ReadsUnitsLittleEndianAndIgnoresAnOddLastByte) {
    // The length is given because the data contains zero bytes. Nine bytes make four units and one
    // left over; the byte order mark comes back as an ordinary first unit.
    FILE* f = TempWith(std::string("\xFF\xFE\x0D\x00\x0A\x00\xCF\xFF\x41", 9));
    WCHAR line[8];
    ASSERT_NE(fgetws16(line, 8, f), nullptr);
    EXPECT_EQ(std::u16string(line), u"\uFEFF\r\n");
    ASSERT_NE(fgetws16(line, 8, f), nullptr);
    EXPECT_EQ(std::u16string(line), u"\uFFCF");
    // The single byte left over makes no unit, so the read reports the end and empties the line.
    EXPECT_EQ(fgetws16(line, 8, f), nullptr);
    EXPECT_EQ(line[0], 0);
    std::fclose(f);
}

TEST(WideStreams, WritesLittleEndianUnits) {
    FILE* f = std::tmpfile();
    EXPECT_EQ(fputws16(u"\uFEFFｽ\r\n", f), 0);
    EXPECT_EQ(fputws16(u"", f), 0);
    EXPECT_EQ(_commit_file(f), 0);
    std::rewind(f);
    // Room for 16 bytes, twice what is expected, lets surplus output show in the comparison.
    std::vector<unsigned char> bytes(16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0xFF, 0xFE, 0x7D, 0xFF, 0x0D, 0, 0x0A, 0}));
    std::fclose(f);
}

TEST(WideStreams, WriteErrorsAreReported) {
    FILE* unbuffered = std::fopen("/dev/full", "wb");
    ASSERT_NE(unbuffered, nullptr);
    // Without a buffer the write reaches the full device at once, so fputws16 itself reports the
    // error.
    std::setvbuf(unbuffered, nullptr, _IONBF, 0);
    EXPECT_EQ(fputws16(u"data", unbuffered), -1);
    std::fclose(unbuffered);

    FILE* buffered = std::fopen("/dev/full", "wb");
    ASSERT_NE(buffered, nullptr);
    EXPECT_EQ(fputws16(u"data", buffered), 0); // still in the buffer
    // Committing forces the buffered text out, and only then does the device refuse it.
    EXPECT_EQ(_commit_file(buffered), -1);
    std::fclose(buffered);
}

} // namespace
