// The Options dialog's Language page: interface language, ClearType and the
// launcher's font face and size.
#include "settings/language_page.h"

#include "app/texts/ui_text.h"
#include "config/launcher_config.h"
#include "config/today_height.h"
#include "resources/resource_ids.h"

namespace {

// The radio button of each language value; only English and Japanese are
// visible, the others keep a loaded value of 2 to 6 through the dialog.
const int LanguageRadios[] = {
    IDC_LANGUAGE_ENGLISH, IDC_LANGUAGE_JAPANESE, IDC_LANGUAGE_GERMAN,  IDC_LANGUAGE_ITALIAN,
    IDC_LANGUAGE_SPANISH, IDC_LANGUAGE_DUTCH,    IDC_LANGUAGE_CHINESE,
};
#define LANGUAGE_VALUES ((int)(sizeof(LanguageRadios) / sizeof(LanguageRadios[0])))
#define VISIBLE_LANGUAGES 2

#define FONT_TABLE_SIZE 64
#define SMALLEST_FONT_SIZE 4
#define LARGEST_FONT_SIZE 20
// Capacity of a combo box text read back (GetWindowText with this limit).
#define COMBO_READ_CAPACITY 79

// The font families of the page's display, in enumeration order.
struct FontTable {
    LOGFONTW fonts[FONT_TABLE_SIZE];
    int count;
};
FontTable Fonts;

int CALLBACK AddFontFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM) {
    if (Fonts.count >= FONT_TABLE_SIZE)
        return 0;
    Fonts.fonts[Fonts.count++] = *font;
    return 1;
}

void FillFontFaces(HWND page) {
    Fonts.count = 0;
    HDC dc = GetDC(page);
    EnumFontFamiliesW(dc, nullptr, AddFontFamily, 0);
    ReleaseDC(page, dc);
    for (int i = 0; i < Fonts.count; i++)
        SendDlgItemMessageW(page, IDC_FONT_FACE, CB_ADDSTRING, 0,
                            (LPARAM)Fonts.fonts[i].lfFaceName);
    SendDlgItemMessageW(page, IDC_FONT_FACE, CB_SELECTSTRING, (WPARAM)-1,
                        (LPARAM)(LPCWSTR)LauncherConfig.FontFace);
}

void FillFontSizes(HWND page) {
    WCHAR number[16];
    for (int size = SMALLEST_FONT_SIZE; size <= LARGEST_FONT_SIZE; size++) {
        wsprintfW(number, u"%d", size);
        SendDlgItemMessageW(page, IDC_FONT_SIZE, CB_ADDSTRING, 0, (LPARAM)number);
    }
    wsprintfW(number, u"%d", LauncherConfig.FontSize);
    SetDlgItemTextW(page, IDC_FONT_SIZE, number);
}

} // namespace

void InitLanguagePage(HWND page) {
    for (int language = 0; language < VISIBLE_LANGUAGES; language++)
        SetDlgItemTextW(page, LanguageRadios[language], LanguageNames(language));
    int language = LauncherConfig.Language;
    if (language >= 0 && language < LANGUAGE_VALUES)
        CheckDlgButton(page, LanguageRadios[language], BST_CHECKED);
    if (LauncherConfig.ClearTypeEnable != 0)
        CheckDlgButton(page, IDC_CLEARTYPE, BST_CHECKED);
    FillFontFaces(page);
    FillFontSizes(page);
}

void ReadLanguagePage(HWND page) {
    for (int language = 0; language < LANGUAGE_VALUES; language++)
        if (IsDlgButtonChecked(page, LanguageRadios[language]) == BST_CHECKED)
            LauncherConfig.Language = language;
    LauncherConfig.ClearTypeEnable = IsDlgButtonChecked(page, IDC_CLEARTYPE) == BST_CHECKED;

    WCHAR text[COMBO_READ_CAPACITY];
    GetWindowTextW(GetDlgItem(page, IDC_FONT_FACE), text, COMBO_READ_CAPACITY);
    LauncherConfig.FontFace = text;
    GetWindowTextW(GetDlgItem(page, IDC_FONT_SIZE), text, COMBO_READ_CAPACITY);
    LauncherConfig.FontSize = (int)_wtol(text);

    HDC dc = GetDC(page);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(page, dc);
    FontHeight = FontPixelHeight(dpi, LauncherConfig.FontSize);
    MenuBarHeight = FontHeight + MENU_BAR_PADDING;
}
