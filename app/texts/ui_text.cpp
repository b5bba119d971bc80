// The interface texts: 84 rows in English and Japanese, the language names
// and the help text.
#include "app/texts/ui_text.h"

namespace {

// Strings of more than one row: rows 18 and 40 in each language, and the
// English texts that the Japanese column shows for rows 22, 74 and 82.
const WCHAR kDeleteEnglish[] = u"Delete";
// Shared by UI_DELETE_CAPTION (row 18) and UI_DELETE (row 40), so an edit here changes both
// Japanese texts.
const WCHAR kDeleteJapanese[] = u"削除";
// Fills both columns of UI_LINES_OF_ICONS (row 22). A Japanese wording would need a string of its
// own in the second column, as an edit here changes both languages.
const WCHAR kLinesOfIcons[] = u"Lines of icons";
// Both columns of UI_ZERO (row 74).
const WCHAR kZero[] = u"Zero";
// Both columns of UI_TAB_WRAP_AROUND (row 82).
const WCHAR kTabWithLineWrapAround[] = u"Tab with line wrap around";

// One table entry. UiText finds an entry by its position alone; row repeats the enum value only so
// that RowsInOrder can compare the two at compile time. text is indexed by LanguageColumn: 0 for
// English, 1 for Japanese. If UI_LANGUAGES grew, entries left with two texts would still compile
// and hold null pointers in the new column.
struct TextRow {
    UiTextRow row;
    LPCWSTR text[UI_LANGUAGES];
};

// Each row in English and Japanese, in row order.
constexpr TextRow kRows[] = {
    {UI_MARGINS, {u"Margins", u"ﾏｰｼﾞﾝ"}},
    {UI_SKIN, {u"Skin", u"ｽｷﾝ"}},
    {UI_SKIN2, {u"Skin2", u"ｽｷﾝ2"}},
    {UI_ABOUT, {u"About", u"ﾊﾞｰｼﾞｮﾝ"}},
    {UI_UNINSTALL_FROM_SETTINGS,
     {u"Please uninstall from setting. Pellart can't uninstall from TODAY screen.",
      u"ｽﾀｰﾄﾒﾆｭｰ→設定→Today→ｱｲﾃﾑ から解除してください。"}},
    {UI_INFO, {u"Info", u"情報"}},
    {UI_DELETE_LAUNCHER_DATA_QUESTION,
     {u"Delete Pellart information?", u"Korvane情報を削除しますか?"}},
    {UI_UNINSTALL, {u"Uninstall", u"ｱﾝｲﾝｽﾄｰﾙ"}},
    {UI_DELETE_TODAY_DATA_QUESTION, {u"Delete today information?", u"Today情報を削除しますか?"}},
    {UI_DATA_DELETED,
     {u"The information was deleted. Please uninstall.",
      u"情報が削除されました。ｱﾝｲﾝｽﾄｰﾙしてください。"}},
    {UI_FILE, {u"File", u"ﾌｧｲﾙ"}},
    {UI_OPTIONS, {u"Options", u"ｵﾌﾟｼｮﾝ"}},
    {UI_NAME, {u"Name", u"名称"}},
    {UI_FILE_PATH, {u"File path", u"ﾌｧｲﾙﾊﾟｽ"}},
    {UI_COMMAND_LINE, {u"Command line", u"ｺﾏﾝﾄﾞﾗｲﾝ"}},
    {UI_IMPORT_QUESTION,
     {u"Import shortcuts to current group?", u"現在のｸﾞﾙｰﾌﾟにｼｮｰﾄｶｯﾄをｲﾝﾎﾟｰﾄしますか?"}},
    {UI_IMPORT, {u"Import", u"ｲﾝﾎﾟｰﾄ"}},
    {UI_DELETE_SELECTED_QUESTION, {u"Delete selected item(s)?", u"選択項目を削除しますか？"}},
    {UI_DELETE_CAPTION, {kDeleteEnglish, kDeleteJapanese}},
    {UI_MAIN, {u"Main", u"ﾒｲﾝ"}},
    {UI_LANGUAGE, {u"Language", u"言語"}},
    {UI_GROUPS, {u"Groups", u"ｸﾞﾙｰﾌﾟ"}},
    {UI_LINES_OF_ICONS, {kLinesOfIcons, kLinesOfIcons}},
    {UI_ICON_MARGINS, {u"Icon margins", u"ｱｲｺﾝ間隔"}},
    {UI_HORIZONTAL, {u"Horizontal", u"横"}},
    {UI_VERTICAL, {u"Vertical", u"縦"}},
    {UI_WINDOW_MARGINS, {u"Window margins", u"ｳｲﾝﾄﾞｳ間隔"}},
    {UI_LEFT, {u"Left", u"左"}},
    {UI_RIGHT, {u"Right", u"右"}},
    {UI_TOP, {u"Top", u"上"}},
    {UI_BOTTOM, {u"Bottom", u"下"}},
    {UI_ICON_SIZE, {u"Icon size", u"ｱｲｺﾝ ｻｲｽﾞ"}},
    {UI_BACKGROUND_BITMAP, {u"Background bitmap", u"背景画像"}},
    {UI_STRETCH_BACKGROUND, {u"Stretch background bitmap", u"拡大縮小表示"}},
    {UI_SETTINGS_ICON_BITMAP, {u"Settings icon (18x18 bitmap)", u"ｱｲｺﾝ画像 (18x18 bitmap)"}},
    {UI_TAB_BORDER, {u"Tab with border", u"ﾀﾌﾞ境界線"}},
    {UI_ARROW_ICON_BITMAP, {u"Arrow icon (18x18 bitmap)", u"矢印ｱｲｺﾝ画像 (18x18 bitmap)"}},
    {UI_REVERSE_ARROWS, {u"Reverse arrow positions", u"矢印ｱｲｺﾝ位置を逆にする"}},
    {UI_ADD, {u"Add", u"追加"}},
    {UI_EDIT, {u"Edit", u"編集"}},
    {UI_DELETE, {kDeleteEnglish, kDeleteJapanese}},
    {UI_UP, {u"Up", u"▲"}},
    {UI_DOWN, {u"Down", u"▼"}},
    {UI_CUT, {u"Cut", u"切り取り"}},
    {UI_COPY, {u"Copy", u"コピー"}},
    {UI_PASTE, {u"Paste", u"貼り付け"}},
    {UI_IMPORT_PATH, {u"Import path", u"ｲﾝﾎﾟｰﾄ ﾊﾟｽ"}},
    {UI_SELECT_MULTIPLE, {u"Select multiple", u"複数選択"}},
    {UI_CANCEL, {u"Cancel", u"取り消し"}},
    {UI_SELECT_FILE, {u"Select file", u"ﾌｧｲﾙ選択"}},
    {UI_ICON, {u"Icon", u"ｱｲｺﾝ"}},
    {UI_ICON_NAME_WIDTH, {u"Icon name width", u"ｱｲｺﾝ名横幅"}},
    {UI_ICON_NAME_ENABLE, {u"Icon name enable", u"ｱｲｺﾝ名を表示する"}},
    {UI_TOO_MANY_FILES_QUESTION,
     {u"Added files reach more than 200, Do you want to continue?",
      u"追加ファイルは200以上に達するね、継続したい?"}},
    {UI_TOO_MANY_FILES, {u"Too many files imported", u"ｲﾝﾎﾟｰﾄﾌｧｲﾙが多すぎます。"}},
    {UI_TAB_FIXED_WIDTH, {u"Tab set to fix width", u"ﾀﾌﾞ横幅ｻｲｽﾞ固定"}},
    {UI_TAB_WIDTH, {u"Tab width", u"ﾀﾌﾞ横幅"}},
    {UI_TAB_EXTENDED_LINE, {u"Tab with line extend", u"ｱｲﾃﾑ表示枠"}},
    {UI_MENU_BAR_AT_BOTTOM, {u"Menu bar at bottom", u"ﾒﾆｭｰﾊﾞｰを下に表示"}},
    {UI_ICON_NAME_BOTTOM, {u"Icon name at bottom", u"ｱｲｺﾝ名を下に表示"}},
    {UI_ICON_NAME_HEIGHT, {u"Icon name height", u"ｱｲｺﾝ名高さ"}},
    {UI_SETTINGS_ICON, {u"Settings icon", u"ｱｲｺﾝ設定"}},
    {UI_SETTINGS_ICON_SHORTCUT,
     {u"Settings icon short cut (tap and hold)", u"設定ｱｲｺﾝのｼｮｰﾄｶｯﾄ (ﾀｯﾌﾟ＆ﾎｰﾙﾄﾞ)"}},
    {UI_TAB, {u"Tab", u"ﾀﾌﾞ"}},
    {UI_MENU_BAR_ENABLE, {u"Menu bar enable", u"ﾒﾆｭｰﾊﾞｰを表示"}},
    {UI_SETTINGS, {u"Settings", u"設定"}},
    {UI_LAUNCHER_HEIGHT, {u"Pellart height", u"Korvaneの縦幅"}},
    {UI_SYSTEM, {u"System", u"ｼｽﾃﾑ"}},
    {UI_TAB_BORDER_3D, {u"Tab border 3D", u"ﾀﾌﾞを3D表示する"}},
    {UI_SETTINGS_ICON_ENABLE, {u"Setting icon enable", u"設定ｱｲｺﾝ表示"}},
    {UI_ARROW_ICONS_ENABLE, {u"Arrow icons enable", u"矢印ｱｲｺﾝ表示"}},
    {UI_CHANGE_ICON, {u"Change icon", u"ｱｲｺﾝ変更"}},
    {UI_NEXT, {u"Next", u"次へ"}},
    {UI_PREVIOUS, {u"Previous", u"前へ"}},
    {UI_ZERO, {kZero, kZero}},
    {UI_ICON_PATH, {u"Icon path", u"ｱｲｺﾝ ﾊﾟｽ"}},
    {UI_ICON_HANDLE, {u"Icon handle", u"ｱｲｺﾝ ﾊﾝﾄﾞﾙ"}},
    {UI_SELECT_ALL, {u"Select all", u"全て選択"}},
    {UI_CHECK, {u"Check", u"ﾁｪｯｸ"}},
    {UI_HELP, {u"Help", u"ﾍﾙﾌﾟ"}},
    {UI_HELP_AND_CREDIT, {u"Help and credit", u"ﾍﾙﾌﾟとｸﾚｼﾞｯﾄ"}},
    {UI_MENU_BAR_MARGIN, {u"Menu bar margin", u"他Today項目とﾒﾆｭｰ間に隙間"}},
    {UI_TAB_WRAP_AROUND, {kTabWithLineWrapAround, kTabWithLineWrapAround}},
    {UI_TAP_EMPTY_NEXT_GROUP,
     {u"Tap empty space advance to next group", u"空きｽﾍﾟｰｽをﾀｯﾌﾟしたら次のｸﾞﾙｰﾌﾟを表示"}},
};

// Compares each entry's enum value with its position, which is what lets UiText index the table
// directly instead of searching it. If the UI_SKIN and UI_SKIN2 entries were swapped, i = 1 would
// find row 2 and the result would be false. It is constexpr so that the static_assert below can
// run it during the build, at no cost to the program.
constexpr bool RowsInOrder() {
    for (int i = 0; i < UI_TEXT_ROWS; i++)
        if (kRows[i].row != i)
            return false;
    return true;
}
// The count is tested first, so with a short table the && stops before RowsInOrder could read past
// its end. A new text needs three matching edits: a UiTextRow value, a larger UI_TEXT_ROWS and an
// entry at the same position here. An enum value added at the end without the other two still
// compiles, and UiText then gives the empty text for it, because 84 is outside the table.
static_assert(sizeof(kRows) / sizeof(kRows[0]) == UI_TEXT_ROWS && RowsInOrder(),
              "one text row per UiTextRow, in its order");

// Indexed by LanguageColumn like the table's columns, so the order must stay English, then
// Japanese. The names are the same whichever interface language is shown.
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

// Turns any language number into a valid column: 1 gives 1, while 0, 2 or -1 give 0. The lookups
// below index their arrays with this result and not with the caller's number, so an unknown
// language can't read outside them. A further language would need a case here as well as a larger
// UI_LANGUAGES.
int LanguageColumn(int language) {
    return language == 1 ? 1 : 0;
}

} // namespace

// The returned pointer refers to constant text that lasts as long as the program; callers neither
// free it nor write to it. UiText(1, 18) gives the Japanese delete caption and UiText(5, 18) the
// English one, as language 5 falls back to column 0.
LPCWSTR UiText(int language, int index) {
    // index is a plain int, so both ends are checked: -1 and 84 give the empty text, 0 and 83 are
    // the first and last rows. The result is an empty string and not null, so callers can pass it
    // on without a test.
    if (index < 0 || index >= UI_TEXT_ROWS)
        return u"";
    return kRows[index].text[LanguageColumn(language)];
}

// Here language selects which name to return, not the language to write it in: 0 gives "English"
// and 1 "Japanese". Other numbers also give "English", so a caller that counted past 1 would get
// that label again.
LPCWSTR LanguageNames(int language) {
    return kLanguageNames[LanguageColumn(language)];
}

// The parameter is left unnamed because the result doesn't depend on it. As with UiText, the
// pointer refers to constant text that callers don't free.
LPCWSTR HelpText(int /*language*/) {
    return kHelpText;
}
