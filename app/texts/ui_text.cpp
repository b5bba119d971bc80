// The interface texts: 84 rows in English and Japanese, the language names
// and the help text.
#include "app/texts/ui_text.h"

namespace {

// Strings of more than one row: rows 18 and 40 in each language, and the
// English texts that the Japanese column shows for rows 22, 74 and 82.
const WCHAR kDeleteEnglish[] = u"Delete";
// Rows 18 and 40 of the Japanese column hold this one pointer, as kDeleteEnglish does for the
// English column, so an edit here changes both rows together. To word just one of them
// differently, put a literal in that row instead.
const WCHAR kDeleteJapanese[] = u"削除";
// Row 22 of both columns: UiText(0, 22) and UiText(1, 22) return the same address, and new wording
// here shows in both languages. A Japanese text of its own would go as a literal into row 22 of
// the second block, leaving the English row on this constant.
const WCHAR kLinesOfIcons[] = u"Lines of icons";
// Row 74 of both columns, shared in the same way.
const WCHAR kZero[] = u"Zero";
// Row 82 of both columns, shared in the same way.
const WCHAR kTabWithLineWrapAround[] = u"Tab with line wrap around";

// The first index is the language column, the second the row. Position alone decides which text a
// row number gives; the numbers in the comments are not checked by the compiler. An entry left out
// moves the later ones of its block up by one and leaves the last pointer null, with no compile
// error: without row 17, UiText(0, 17) would give "Delete" and UiText(0, 83) null. An entry too
// many does not compile. A new text therefore goes at the end of both blocks, as row 84, together
// with UI_TEXT_ROWS raised to 85.
LPCWSTR const kTexts[UI_LANGUAGES][UI_TEXT_ROWS] = {
    {
        /* 0 */ u"Margins",
        /* 1 */ u"Skin",
        /* 2 */ u"Skin2",
        /* 3 */ u"About",
        /* 4 */ u"Please uninstall from setting. Pellart can't uninstall from TODAY screen.",
        /* 5 */ u"Info",
        /* 6 */ u"Delete Pellart information?",
        /* 7 */ u"Uninstall",
        /* 8 */ u"Delete today information?",
        /* 9 */ u"The information was deleted. Please uninstall.",
        /* 10 */ u"File",
        /* 11 */ u"Options",
        /* 12 */ u"Name",
        /* 13 */ u"File path",
        /* 14 */ u"Command line",
        /* 15 */ u"Import shortcuts to current group?",
        /* 16 */ u"Import",
        /* 17 */ u"Delete selected item(s)?",
        /* 18 */ kDeleteEnglish,
        /* 19 */ u"Main",
        /* 20 */ u"Language",
        /* 21 */ u"Groups",
        /* 22 */ kLinesOfIcons,
        /* 23 */ u"Icon margins",
        /* 24 */ u"Horizontal",
        /* 25 */ u"Vertical",
        /* 26 */ u"Window margins",
        /* 27 */ u"Left",
        /* 28 */ u"Right",
        /* 29 */ u"Top",
        /* 30 */ u"Bottom",
        /* 31 */ u"Icon size",
        /* 32 */ u"Background bitmap",
        /* 33 */ u"Stretch background bitmap",
        /* 34 */ u"Settings icon (18x18 bitmap)",
        /* 35 */ u"Tab with border",
        /* 36 */ u"Arrow icon (18x18 bitmap)",
        /* 37 */ u"Reverse arrow positions",
        /* 38 */ u"Add",
        /* 39 */ u"Edit",
        /* 40 */ kDeleteEnglish,
        /* 41 */ u"Up",
        /* 42 */ u"Down",
        /* 43 */ u"Cut",
        /* 44 */ u"Copy",
        /* 45 */ u"Paste",
        /* 46 */ u"Import path",
        /* 47 */ u"Select multiple",
        /* 48 */ u"Cancel",
        /* 49 */ u"Select file",
        /* 50 */ u"Icon",
        /* 51 */ u"Icon name width",
        /* 52 */ u"Icon name enable",
        /* 53 */ u"Added files reach more than 200, Do you want to continue?",
        /* 54 */ u"Too many files imported",
        /* 55 */ u"Tab set to fix width",
        /* 56 */ u"Tab width",
        /* 57 */ u"Tab with line extend",
        /* 58 */ u"Menu bar at bottom",
        /* 59 */ u"Icon name at bottom",
        /* 60 */ u"Icon name height",
        /* 61 */ u"Settings icon",
        /* 62 */ u"Settings icon short cut (tap and hold)",
        /* 63 */ u"Tab",
        /* 64 */ u"Menu bar enable",
        /* 65 */ u"Settings",
        /* 66 */ u"Pellart height",
        /* 67 */ u"System",
        /* 68 */ u"Tab border 3D",
        /* 69 */ u"Setting icon enable",
        /* 70 */ u"Arrow icons enable",
        /* 71 */ u"Change icon",
        /* 72 */ u"Next",
        /* 73 */ u"Previous",
        /* 74 */ kZero,
        /* 75 */ u"Icon path",
        /* 76 */ u"Icon handle",
        /* 77 */ u"Select all",
        /* 78 */ u"Check",
        /* 79 */ u"Help",
        /* 80 */ u"Help and credit",
        /* 81 */ u"Menu bar margin",
        /* 82 */ kTabWithLineWrapAround,
        /* 83 */ u"Tap empty space advance to next group",
    },
    {
        /* 0 */ u"ﾏｰｼﾞﾝ",
        /* 1 */ u"ｽｷﾝ",
        /* 2 */ u"ｽｷﾝ2",
        /* 3 */ u"ﾊﾞｰｼﾞｮﾝ",
        /* 4 */ u"ｽﾀｰﾄﾒﾆｭｰ→設定→Today→ｱｲﾃﾑ から解除してください。",
        /* 5 */ u"情報",
        /* 6 */ u"Korvane情報を削除しますか?",
        /* 7 */ u"ｱﾝｲﾝｽﾄｰﾙ",
        /* 8 */ u"Today情報を削除しますか?",
        /* 9 */ u"情報が削除されました。ｱﾝｲﾝｽﾄｰﾙしてください。",
        /* 10 */ u"ﾌｧｲﾙ",
        /* 11 */ u"ｵﾌﾟｼｮﾝ",
        /* 12 */ u"名称",
        /* 13 */ u"ﾌｧｲﾙﾊﾟｽ",
        /* 14 */ u"ｺﾏﾝﾄﾞﾗｲﾝ",
        /* 15 */ u"現在のｸﾞﾙｰﾌﾟにｼｮｰﾄｶｯﾄをｲﾝﾎﾟｰﾄしますか?",
        /* 16 */ u"ｲﾝﾎﾟｰﾄ",
        /* 17 */ u"選択項目を削除しますか？",
        /* 18 */ kDeleteJapanese,
        /* 19 */ u"ﾒｲﾝ",
        /* 20 */ u"言語",
        /* 21 */ u"ｸﾞﾙｰﾌﾟ",
        /* 22 */ kLinesOfIcons,
        /* 23 */ u"ｱｲｺﾝ間隔",
        /* 24 */ u"横",
        /* 25 */ u"縦",
        /* 26 */ u"ｳｲﾝﾄﾞｳ間隔",
        /* 27 */ u"左",
        /* 28 */ u"右",
        /* 29 */ u"上",
        /* 30 */ u"下",
        /* 31 */ u"ｱｲｺﾝ ｻｲｽﾞ",
        /* 32 */ u"背景画像",
        /* 33 */ u"拡大縮小表示",
        /* 34 */ u"ｱｲｺﾝ画像 (18x18 bitmap)",
        /* 35 */ u"ﾀﾌﾞ境界線",
        /* 36 */ u"矢印ｱｲｺﾝ画像 (18x18 bitmap)",
        /* 37 */ u"矢印ｱｲｺﾝ位置を逆にする",
        /* 38 */ u"追加",
        /* 39 */ u"編集",
        /* 40 */ kDeleteJapanese,
        /* 41 */ u"▲",
        /* 42 */ u"▼",
        /* 43 */ u"切り取り",
        /* 44 */ u"コピー",
        /* 45 */ u"貼り付け",
        /* 46 */ u"ｲﾝﾎﾟｰﾄ ﾊﾟｽ",
        /* 47 */ u"複数選択",
        /* 48 */ u"取り消し",
        /* 49 */ u"ﾌｧｲﾙ選択",
        /* 50 */ u"ｱｲｺﾝ",
        /* 51 */ u"ｱｲｺﾝ名横幅",
        /* 52 */ u"ｱｲｺﾝ名を表示する",
        /* 53 */ u"追加ファイルは200以上に達するね、継続したい?",
        /* 54 */ u"ｲﾝﾎﾟｰﾄﾌｧｲﾙが多すぎます。",
        /* 55 */ u"ﾀﾌﾞ横幅ｻｲｽﾞ固定",
        /* 56 */ u"ﾀﾌﾞ横幅",
        /* 57 */ u"ｱｲﾃﾑ表示枠",
        /* 58 */ u"ﾒﾆｭｰﾊﾞｰを下に表示",
        /* 59 */ u"ｱｲｺﾝ名を下に表示",
        /* 60 */ u"ｱｲｺﾝ名高さ",
        /* 61 */ u"ｱｲｺﾝ設定",
        /* 62 */ u"設定ｱｲｺﾝのｼｮｰﾄｶｯﾄ (ﾀｯﾌﾟ＆ﾎｰﾙﾄﾞ)",
        /* 63 */ u"ﾀﾌﾞ",
        /* 64 */ u"ﾒﾆｭｰﾊﾞｰを表示",
        /* 65 */ u"設定",
        /* 66 */ u"Korvaneの縦幅",
        /* 67 */ u"ｼｽﾃﾑ",
        /* 68 */ u"ﾀﾌﾞを3D表示する",
        /* 69 */ u"設定ｱｲｺﾝ表示",
        /* 70 */ u"矢印ｱｲｺﾝ表示",
        /* 71 */ u"ｱｲｺﾝ変更",
        /* 72 */ u"次へ",
        /* 73 */ u"前へ",
        /* 74 */ kZero,
        /* 75 */ u"ｱｲｺﾝ ﾊﾟｽ",
        /* 76 */ u"ｱｲｺﾝ ﾊﾝﾄﾞﾙ",
        /* 77 */ u"全て選択",
        /* 78 */ u"ﾁｪｯｸ",
        /* 79 */ u"ﾍﾙﾌﾟ",
        /* 80 */ u"ﾍﾙﾌﾟとｸﾚｼﾞｯﾄ",
        /* 81 */ u"他Today項目とﾒﾆｭｰ間に隙間",
        /* 82 */ kTabWithLineWrapAround,
        /* 83 */ u"空きｽﾍﾟｰｽをﾀｯﾌﾟしたら次のｸﾞﾙｰﾌﾟを表示",
    },
};

// In the column order of kTexts: entry 0 names the first block, entry 1 the second. The names are
// not translated, so a label reads the same whichever language the interface is in.
LPCWSTR const kLanguageNames[UI_LANGUAGES] = {u"English", u"Japanese"};

// Paragraphs are separated by an empty line; every line ends with CR LF.
const WCHAR kHelpText[] =
    u"Tap on group name tab will go directly to the group.\r\n\r\n"
    u"Tap on top left setting icon will go to the setup screen.\r\n\r\n"
    u"Tap on right arrow key will go to next tab group.\r\n\r\n"
    u"Tap on down arrow key will go to next page within the group.\r\n\r\n"
    u"Tap on up arrow key will go to previous page within the group.\r\n\r\n"
    u"Tap on empty space will go to next group.\r\n\r\n"
    u"Tap on active tab will go to next page within the group.\r\n\r\n"
    u"Tap and slide on right one icon will go to next page within the group.\r\n\r\n"
    u"Tap and slide on left one icon will go to previous page within the group.\r\n\r\n"
    u"Tap and slide on right more than one icon will goto next group.\r\n\r\n"
    u"Tap and slide on left more than one icon will goto previous group.\r\n\r\n"
    u"Tap and slide on tab will go to next tab group.\r\n\r\n"
    u"Tap and hold on empty space will go to the setup screen.\r\n\r\n"
    u"Tap and hold on tab label will go to the setup screen.\r\n\r\n"
    u"Tap and hold on short cut icon will display the icon name.\r\n\r\n"
    u"Tap and hold on setting icon will launch user defineable short cut.\r\n\r\n"
    u"All data use by Pellart store in '\\Windows\\Pellart.dat'\r\n\r\n"
    u"Korvane is based on the earlier Pellart launcher, with thanks to its author.\r\n\r\n"
    u"Translations:\r\n\r\n"
    u"French: the French translation volunteers\r\n\r\n"
    u"German: the German translation volunteers,\r\n"
    u"with review by German-speaking users\r\n\r\n"
    u"Italian: the Italian translation volunteers\r\n\r\n"
    u"Spanish: the Spanish translation volunteers,\r\n"
    u"with review by Spanish-speaking users\r\n\r\n"
    u"Dutch: the Dutch translation volunteers\r\n\r\n"
    u"Beta testing, suggestions and support:\r\n\r\n"
    u"The beta testers of every release\r\n"
    u"The users who sent suggestions\r\n"
    u"The users who reported problems\r\n"
    u"The members of the Pocket PC user forums\r\n"
    u"The authors of skins and icon sets\r\n"
    u"The translators named above\r\n"
    u"Everyone who shared the launcher with others\r\n";

// Turns any language number into a valid first index for kTexts and kLanguageNames, so that their
// readers need no range check of their own for it. Just 1 selects the Japanese column; 0, 2 and -1
// all give column 0, English. A third column would need a case here as well as a larger
// UI_LANGUAGES, since until then number 2 would go on showing English.
int LanguageColumn(int language) {
    return language == 1 ? 1 : 0;
}

} // namespace

// The result points to constant text that lives as long as the program: a caller may keep the
// pointer, but must not free it or write through it. Rows 18 and 40 share an address, so a pointer
// does not tell which row it came from.
LPCWSTR UiText(int language, int index) {
    // The row is checked here because LanguageColumn limits only the language. Rows 0 and 83 are
    // the first and last to pass; -1 and 84 give the empty text, so a wrong row shows as a blank
    // label and not as a read outside the table.
    if (index < 0 || index >= UI_TEXT_ROWS)
        return u"";
    // For example, UiText(1, 24) reads column 1 and gives the Japanese text for "Horizontal",
    // while UiText(5, 24) falls back to column 0 and gives "Horizontal" itself.
    return kTexts[LanguageColumn(language)][index];
}

// The argument is the language to be named, not the one the interface is shown in. There is no end
// marker: LanguageNames(2) gives "English" again, so a loop over the names has to stop at
// UI_LANGUAGES.
LPCWSTR LanguageNames(int language) {
    return kLanguageNames[LanguageColumn(language)];
}

// The parameter is unnamed because nothing depends on it: any value, even one outside the two
// languages, returns the same pointer. It keeps the call in the same form as UiText and
// LanguageNames, so a translated help text could be chosen here through LanguageColumn without
// touching the callers.
LPCWSTR HelpText(int /*language*/) {
    return kHelpText;
}
