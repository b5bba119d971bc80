/*
 * Pins down the program's texts: the table rows in English (language 0) and Japanese (language 1),
 * the language names and the help text. A sample of rows is compared word for word, and a
 * fingerprint over each language then covers the whole table, so the first shows what differs and
 * the second that nothing was missed. Further tests fix which strings are shared and what indexes
 * outside the table return. Where two calls are compared directly, it is the addresses that must
 * match; where the characters matter, both sides are wrapped in std::u16string. The help text is
 * split into paragraphs and checked by position.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/texts/ui_text.h"

namespace {

TEST(UiText, RowsInBothLanguages) {
    struct Row {
        int index;
        const char16_t* english;
        const char16_t* japanese;
    };
    const Row rows[] = {
        {0, u"Margins", u"ﾏｰｼﾞﾝ"},
        {3, u"About", u"ﾊﾞｰｼﾞｮﾝ"},
        {4, u"Please uninstall from setting. Pellart can't uninstall from TODAY screen.",
         u"ｽﾀｰﾄﾒﾆｭｰ→設定→Today→ｱｲﾃﾑ から解除してください。"},
        {6, u"Delete Pellart information?", u"Korvane情報を削除しますか?"},
        {9, u"The information was deleted. Please uninstall.",
         u"情報が削除されました。ｱﾝｲﾝｽﾄｰﾙしてください。"},
        {17, u"Delete selected item(s)?", u"選択項目を削除しますか？"},
        {18, u"Delete", u"削除"},
        {22, u"Lines of icons", u"Lines of icons"},
        {31, u"Icon size", u"ｱｲｺﾝ ｻｲｽﾞ"},
        {34, u"Settings icon (18x18 bitmap)", u"ｱｲｺﾝ画像 (18x18 bitmap)"},
        {41, u"Up", u"▲"},
        {42, u"Down", u"▼"},
        {44, u"Copy", u"コピー"},
        {53, u"Added files reach more than 200, Do you want to continue?",
         u"追加ファイルは200以上に達するね、継続したい?"},
        {57, u"Tab with line extend", u"ｱｲﾃﾑ表示枠"},
        {62, u"Settings icon short cut (tap and hold)", u"設定ｱｲｺﾝのｼｮｰﾄｶｯﾄ (ﾀｯﾌﾟ＆ﾎｰﾙﾄﾞ)"},
        {66, u"Pellart height", u"Korvaneの縦幅"},
        {74, u"Zero", u"Zero"},
        {81, u"Menu bar margin", u"他Today項目とﾒﾆｭｰ間に隙間"},
        {82, u"Tab with line wrap around", u"Tab with line wrap around"},
        {83, u"Tap empty space advance to next group", u"空きｽﾍﾟｰｽをﾀｯﾌﾟしたら次のｸﾞﾙｰﾌﾟを表示"},
    };
    // The trace names the row in a failure message, as the comparison alone would show only the
    // two strings.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(std::u16string(UiText(0, row.index)), row.english);
        EXPECT_EQ(std::u16string(UiText(1, row.index)), row.japanese);
    }
}

// FNV-1a over every row's units, each row closed by 0xFFFF; the expected
// values were computed from the reference table of texts.
uint64_t Fingerprint(int language) {
    // The start value and the multiplier are the standard 64-bit FNV constants. Each 16-bit unit
    // is mixed in as a whole, so the result differs from a hash taken byte by byte.
    uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](uint16_t unit) {
        hash ^= unit;
        hash *= 0x100000001b3ull;
    };
    for (int i = 0; i < UI_TEXT_ROWS; ++i) {
        for (LPCWSTR p = UiText(language, i); *p != 0; ++p)
            mix(*p);
        // The closing unit makes row boundaries count: without it the rows "ab", "c" and "a", "bc"
        // would give the same hash.
        mix(0xFFFF);
    }
    return hash;
}

// Any change to a text, even one space, alters its language's value, which then has to be computed
// again.
TEST(UiText, EveryRowMatchesTheReferenceTable) {
    EXPECT_EQ(Fingerprint(0), 0xfa0f775740357a41ull);
    EXPECT_EQ(Fingerprint(1), 0xd71cec0d6766eeb2ull);
}

TEST(UiText, SharedStrings) {
    // Compares pointers, not characters: rows 18 and 40 must return the very same string.
    EXPECT_EQ(UiText(0, 18), UiText(0, 40));
    EXPECT_EQ(UiText(1, 18), UiText(1, 40));
    for (int row : {22, 74, 82})
        EXPECT_EQ(UiText(1, row), UiText(0, row)) << row;
    // Apart from the three shared rows, a Japanese text equal to the English one counts as a
    // missing translation.
    for (int row = 0; row < UI_TEXT_ROWS; ++row) {
        if (row == 22 || row == 74 || row == 82)
            continue;
        EXPECT_NE(std::u16string(UiText(0, row)), std::u16string(UiText(1, row))) << row;
    }
}

TEST(UiText, JapaneseKeepsItsHalfWidthKatakana) {
    for (int row : {0, 1, 2, 3, 7, 10, 11, 13, 14, 16, 19, 21, 31, 50, 63, 67, 79}) {
        bool halfWidth = false;
        // U+FF61 to U+FF9F are the half-width katakana forms. One such character is enough for a
        // row to pass; a text converted to full-width forms would have none.
        for (LPCWSTR p = UiText(1, row); *p != 0; ++p)
            halfWidth = halfWidth || (*p >= 0xFF61 && *p <= 0xFF9F);
        EXPECT_TRUE(halfWidth) << row;
    }
}

TEST(UiText, OtherLanguagesShowEnglishAndNothingReadsOutside) {
    // Values on both sides of the valid 0 and 1, with the extremes of int to catch a check that
    // covers only one end.
    for (int language : {-1, 2, 6, INT_MAX, INT_MIN}) {
        for (int row = 0; row < UI_TEXT_ROWS; ++row)
            EXPECT_EQ(UiText(language, row), UiText(0, row));
        EXPECT_EQ(LanguageNames(language), LanguageNames(0));
        EXPECT_EQ(HelpText(language), HelpText(0));
    }
    // A row outside the table must give an empty string, never null, so callers can use the result
    // unchecked. UI_TEXT_ROWS itself is the first index past the end.
    for (int row : {-1, UI_TEXT_ROWS, INT_MAX, INT_MIN}) {
        ASSERT_NE(UiText(0, row), nullptr);
        EXPECT_EQ(UiText(1, row)[0], 0);
    }
    for (int row = 0; row < UI_TEXT_ROWS; ++row) {
        ASSERT_NE(UiText(0, row), nullptr);
        // No Japanese row inside the table is empty, so an empty result there can only come from a
        // bad index.
        EXPECT_NE(UiText(1, row)[0], 0) << row;
    }
}

TEST(LanguageNames, EnglishAndJapanese) {
    EXPECT_EQ(std::u16string(LanguageNames(0)), u"English");
    EXPECT_EQ(std::u16string(LanguageNames(1)), u"Japanese");
}

// Splits at blank lines and returns at least one piece, which is empty for empty text. For "a", a
// blank line and "b", the gap is found at 1, "a" is stored, the search resumes at 1 + 4 = 5, and
// "b" is the remainder.
std::vector<std::u16string> Paragraphs(const std::u16string& text) {
    std::vector<std::u16string> out;
    size_t start = 0;
    for (;;) {
        size_t gap = text.find(u"\r\n\r\n", start);
        if (gap == std::u16string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, gap - start));
        start = gap + 4;
    }
}

TEST(HelpText, OneEnglishTextOfParagraphs) {
    EXPECT_EQ(HelpText(0), HelpText(1));
    std::u16string text = HelpText(0);
    // Keeps size() - 2 from wrapping around on a shorter text.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");
    EXPECT_NE(text.substr(text.size() - 4), u"\r\n\r\n");
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            // At the last character, i + 1 equals size(), where a std::u16string yields a null
            // character, so a trailing CR fails the check without reading past the end.
            ASSERT_EQ(text[i + 1], u'\n') << "CR without LF at " << i;
        }
        if (text[i] == u'\n') {
            ASSERT_EQ(text[i - 1], u'\r') << "LF without CR at " << i;
        }
    }
    // Three line breaks in a row would make a paragraph begin with a line break.
    EXPECT_EQ(text.find(u"\r\n\r\n\r\n"), std::u16string::npos);

    const char16_t* hints[] = {
        u"Tap on group name tab will go directly to the group.",
        u"Tap on top left setting icon will go to the setup screen.",
        u"Tap on right arrow key will go to next tab group.",
        u"Tap on down arrow key will go to next page within the group.",
        u"Tap on up arrow key will go to previous page within the group.",
        u"Tap on empty space will go to next group.",
        u"Tap on active tab will go to next page within the group.",
        u"Tap and slide on right one icon will go to next page within the group.",
        u"Tap and slide on left one icon will go to previous page within the group.",
        u"Tap and slide on right more than one icon will goto next group.",
        u"Tap and slide on left more than one icon will goto previous group.",
        u"Tap and slide on tab will go to next tab group.",
        u"Tap and hold on empty space will go to the setup screen.",
        u"Tap and hold on tab label will go to the setup screen.",
        u"Tap and hold on short cut icon will display the icon name.",
        u"Tap and hold on setting icon will launch user defineable short cut.",
    };
    // The final line break would otherwise stay in the last paragraph and make its line count 8
    // instead of 7.
    text.erase(text.size() - 2);
    std::vector<std::u16string> paragraphs = Paragraphs(text);
    // 16 hints, 2 single paragraphs, 1 heading, 5 languages, then a heading and its block: 26. The
    // lower bound comes first so that the indexing below stays inside the vector; the exact count
    // follows later.
    ASSERT_GE(paragraphs.size(), 16u + 2u + 1u + 5u + 2u);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(paragraphs[i], hints[i]);
    EXPECT_EQ(paragraphs[16], u"All data use by Pellart store in '\\Windows\\Pellart.dat'");
    EXPECT_EQ(paragraphs[17].find(u"\r\n"), std::u16string::npos) << "one-line acknowledgement";
    // Credits: the translators' heading, one paragraph per language, the
    // testers' heading and a block of seven lines.
    EXPECT_EQ(paragraphs[18].find(u"\r\n"), std::u16string::npos);
    const char16_t* languages[] = {u"French", u"German", u"Italian", u"Spanish", u"Dutch"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(paragraphs[19 + i].find(languages[i]), 0u) << i;
    EXPECT_EQ(paragraphs[24].find(u"\r\n"), std::u16string::npos);
    ASSERT_EQ(paragraphs.size(), 26u);
    // Lines are separated, not ended, by LF, so seven lines hold six of them and the count starts
    // at 1.
    size_t lines = 1;
    for (char16_t c : paragraphs[25])
        lines += c == u'\n';
    EXPECT_EQ(lines, 7u);
}

} // namespace
