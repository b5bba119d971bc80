/*
 * Lets the user choose an icon file and the number of an icon in it, with a painted preview. The
 * buttons move ShownIndex, which PaintPreview reads, and the searches try one number after another
 * until one yields an icon. Path and number are kept in the shared IconChoice, which the caller
 * fills before opening and reads afterwards. When IconPath names a bitmap, the preview shows that
 * picture and the number buttons do nothing.
 */
#include "pickers/icon_chooser.h"

#include "app/texts/control_texts.h"
#include "app/texts/ui_text.h"
#include "common/icon_choice.h"
#include "common/icon_number.h"
#include "config/launcher_config.h"
#include "pickers/file_chooser.h"
#include "resources/resource_ids.h"

int ShownIndex = 0;

namespace {

// Kept from ChooseIcon because BrowseIconFile needs it to open the file chooser.
HINSTANCE IconChooserInstance = nullptr;

// The highest number a search goes to, and how many misses in a row end it.
const UINT LastIconNumber = 65535;
const int SearchMisses = 1000;

const ControlText IconChooserTexts[] = {
    {IDCANCEL, UI_CANCEL},    {IDC_ICON_PATH_LABEL, UI_ICON_PATH},
    {IDC_ICON_NEXT, UI_NEXT}, {IDC_ICON_PREVIOUS, UI_PREVIOUS},
    {IDC_ICON_ZERO, UI_ZERO}, {IDC_ICON_CHECK, UI_CHECK},
};

// Preview places in client pixels, the second row for HiRes screens. The
// HiRes row doubles every place of the small screen, so the 64-pixel large
// icon fits its box and clears the small one, and the number clears its label.
struct PreviewGeometry {
    int labelX;
    int numberX;
    int textY;
    int boxLeft;
    int boxTop;
    int boxRight;
    int boxBottom;
    int largeIconX;
    int smallIconX;
};
// In the first row a 32-pixel icon at x 5 ends at 37, left of the small icon at 42. In the second
// a 64-pixel icon at 10 ends at 74, left of 84.
const PreviewGeometry Previews[] = {{5, 110, 100, 5, 120, 74, 156, 5, 42},
                                    {10, 220, 200, 10, 240, 148, 312, 10, 84}};

const PreviewGeometry& Preview() {
    return Previews[HiRes ? 1 : 0];
}

// Without an icon file of its own the shortcut takes its icons from the target.
LPCWSTR IconSource() {
    return IconChoice.IconPath[0] != 0 ? IconChoice.IconPath : IconChoice.TargetPath;
}

// 1 when IconPath names a bitmap file: then the numbers mean nothing.
int IconPathIsBitmap() {
    if (IconChoice.IconPath[0] == 0)
        return 0;
    // Loading is the test itself: the bitmap is made only to see whether it can be, and is deleted
    // at once.
    HBITMAP bitmap = SHLoadDIBitmap(IconChoice.IconPath);
    if (!bitmap)
        return 0;
    DeleteObject(bitmap);
    return 1;
}

// Returns the icon for a number, or null when the number has no index or the source no icon there.
// The caller must destroy the icon.
HICON ExtractNumbered(int number, bool large) {
    int index = 0;
    if (!IconExtractIndex(number, &index))
        return nullptr;
    HICON icon = nullptr;
    UINT got = large ? ExtractIconExW(IconSource(), index, &icon, nullptr, 1)
                     : ExtractIconExW(IconSource(), index, nullptr, &icon, 1);
    if (got == 0 && icon) {
        DestroyIcon(icon);
        icon = nullptr;
    }
    return got ? icon : nullptr;
}

void DrawTextAt(HDC dc, int x, int y, LPCWSTR text) {
    ExtTextOutW(dc, x, y, ETO_OPAQUE, nullptr, text, (UINT)lstrlenW(text), nullptr);
}

// The formats end in blanks because the text is drawn over the old one: when 1000 gives way to
// 999, a blank covers the last digit.
void DrawNumber(HDC dc, LPCWSTR format, int number) {
    WCHAR text[32];
    wsprintfW(text, format, number);
    DrawTextAt(dc, Preview().numberX, Preview().textY, text);
}

// Takes over the bitmap and deletes it. White pixels are left out, so the box shows through.
void DrawBitmap(HDC dc, HBITMAP bitmap) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    TransparentImage(dc, Preview().largeIconX, Preview().boxTop, info.bmWidth, info.bmHeight,
                     memory, 0, 0, info.bmWidth, info.bmHeight, RGB(255, 255, 255));
    // The bitmap must leave the memory DC before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void DrawIconAt(HDC dc, int x, HICON icon) {
    if (!icon)
        return;
    // Width and height 0 without DI_DEFAULTSIZE draw the icon in its own size. The icon is
    // destroyed afterwards, so callers must not use it again.
    DrawIconEx(dc, x, Preview().boxTop, icon, 0, 0, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
}

void PaintPreview(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    const PreviewGeometry& place = Preview();
    RECT box = {place.boxLeft, place.boxTop, place.boxRight, place.boxBottom};
    FillRect(dc, &box, (HBRUSH)GetStockObject(WHITE_BRUSH));
    DrawTextAt(dc, place.labelX, place.textY, UiText(LauncherConfig.Language, UI_ICON_HANDLE));
    DrawNumber(dc, u"%i     ", ShownIndex);
    // A bitmap takes the place of both icons; it is loaded anew for each paint.
    HBITMAP bitmap = IconChoice.IconPath[0] != 0 ? SHLoadDIBitmap(IconChoice.IconPath) : nullptr;
    if (bitmap) {
        DrawBitmap(dc, bitmap);
    } else {
        DrawIconAt(dc, place.largeIconX, ExtractNumbered(ShownIndex, true));
        DrawIconAt(dc, place.smallIconX, ExtractNumbered(ShownIndex, false));
    }
    EndPaint(dialog, &ps);
}

void RepaintNow(HWND dialog) {
    // The background is not erased, since PaintPreview fills the box and draws its texts over the
    // old ones. UpdateWindow then paints without waiting for the message queue.
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
}

// Next, Previous and Check start from the number box.
void TakeNumberBox(HWND dialog) {
    // An empty box or one that holds no number counts as 0.
    UINT number = GetDlgItemInt(dialog, IDC_ICON_NUMBER, nullptr, FALSE);
    IconChoice.IconIndex = (int)number;
    ShownIndex = (int)number;
}

// Whether a search tried the number and found an icon there.
bool TryNumber(HDC dc, int number) {
    // Drawn before the attempt, so a long search shows its progress.
    DrawNumber(dc, u"%i      ", number);
    HICON icon = ExtractNumbered(number, true);
    if (!icon)
        return false;
    DestroyIcon(icon);
    return true;
}

void SearchUp(HWND dialog) {
    TakeNumberBox(dialog);
    HDC dc = GetDC(dialog);
    bool exhausted = (UINT)ShownIndex >= LastIconNumber;
    int misses = 0;
    // Starts with the number after the box's, so pressing Next again moves past the icon on show.
    // From 10 with no icon found, the 1000th miss stops the search at 1010, and the box then holds
    // 1010 for the next press to go on from.
    while (!exhausted) {
        ShownIndex++;
        if (TryNumber(dc, ShownIndex) || ++misses >= SearchMisses)
            break;
        exhausted = (UINT)ShownIndex >= LastIconNumber;
    }
    if (exhausted || (UINT)ShownIndex >= LastIconNumber)
        DrawTextAt(dc, Preview().labelX, Preview().textY, u"No more handle to search!!");
    SetDlgItemInt(dialog, IDC_ICON_NUMBER, (UINT)ShownIndex, FALSE);
    ReleaseDC(dialog, dc);
    RepaintNow(dialog);
}

void SearchDown(HWND dialog) {
    TakeNumberBox(dialog);
    HDC dc = GetDC(dialog);
    int misses = 0;
    // At 0 the loop does not run, so the number cannot wrap below zero. From 5 the first number
    // tried is 4.
    while ((UINT)ShownIndex > 0) {
        // The box's number is unsigned: 2147483648 and up are negative here.
        ShownIndex = (int)((UINT)ShownIndex - 1);
        if (TryNumber(dc, ShownIndex) || ++misses >= SearchMisses)
            break;
    }
    SetDlgItemInt(dialog, IDC_ICON_NUMBER, (UINT)ShownIndex, FALSE);
    ReleaseDC(dialog, dc);
    RepaintNow(dialog);
}

void ShowZero(HWND dialog) {
    ShownIndex = 0;
    SetDlgItemInt(dialog, IDC_ICON_NUMBER, 0, FALSE);
    RepaintNow(dialog);
}

void ShowTypedNumber(HWND dialog) {
    TakeNumberBox(dialog);
    RepaintNow(dialog);
}

void BrowseIconFile(HWND dialog) {
    // The chooser writes straight into IconPath, which the preview reads; a cancelled choice
    // leaves the path as it was.
    if (ChooseFile(dialog, IconChooserInstance, IconChoice.IconPath) == 1)
        SetDlgItemTextW(dialog, IDC_ICON_PATH, IconChoice.IconPath);
}

void ConfirmIcon(HWND dialog) {
    // A path typed into the box gets into IconChoice here; until then the preview goes on using
    // the earlier path.
    GetDlgItemTextW(dialog, IDC_ICON_PATH, IconChoice.IconPath, 255);
    IconChoice.IconIndex = (int)GetDlgItemInt(dialog, IDC_ICON_NUMBER, nullptr, FALSE);
    wsprintfW(IconChoice.IconIndexText, u"%d", IconChoice.IconIndex);
    EndDialog(dialog, 1);
}

void InitIconChooser(HWND dialog) {
    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = dialog;
    shidi.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    SHInitDialog(&shidi);
    SetWindowTextW(dialog, u"Scan icon");
    SetControlTexts(dialog, LauncherConfig.Language, IconChooserTexts);
    SetDlgItemTextW(dialog, IDC_ICON_PATH, IconChoice.IconPath);
    SetDlgItemInt(dialog, IDC_ICON_NUMBER, (UINT)IconChoice.IconIndex, FALSE);
    ShownIndex = IconChoice.IconIndex;
}

typedef void (*NumberButton)(HWND dialog);
struct NumberCommand {
    int control;
    NumberButton run;
};
const NumberCommand NumberCommands[] = {
    {IDC_ICON_NEXT, SearchUp},
    {IDC_ICON_PREVIOUS, SearchDown},
    {IDC_ICON_ZERO, ShowZero},
    {IDC_ICON_CHECK, ShowTypedNumber},
};

void OnIconCommand(HWND dialog, int command, int code) {
    for (const NumberCommand& c : NumberCommands) {
        if (c.control == command) {
            // The button counts as handled even when a bitmap makes its number meaningless.
            if (!IconPathIsBitmap())
                c.run(dialog);
            return;
        }
    }
    switch (command) {
    case IDOK: ConfirmIcon(dialog); break;
    case IDCANCEL: EndDialog(dialog, 0); break;
    case IDC_ICON_BROWSE: BrowseIconFile(dialog); break;
    case IDC_ICON_PATH:
    case IDC_ICON_NUMBER:
        // The on-screen keyboard is raised while either box has the focus and lowered when it
        // leaves.
        if (code == EN_SETFOCUS)
            SHSipPreference(dialog, SIP_UP);
        else if (code == EN_KILLFOCUS)
            SHSipPreference(dialog, SIP_DOWN);
        break;
    }
}

} // namespace

INT_PTR CALLBACK IconChooserDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (msg) {
    case WM_INITDIALOG: InitIconChooser(dialog); return TRUE;
    case WM_PAINT: PaintPreview(dialog); return TRUE;
    case WM_COMMAND: OnIconCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    }
    return FALSE;
}

int ChooseIcon(HWND parent, HINSTANCE instance) {
    IconChooserInstance = instance;
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(IDD_ICON_CHOOSER), RT_DIALOG);
    if (!found)
        return 0;
    const void* dialogTemplate = LockResource(LoadResource(instance, found));
    if (!dialogTemplate)
        return 0;
    // The result is compared with 1 because a dialog that could not be created returns -1, which
    // must count as not chosen.
    return DialogBoxIndirectParamW(instance, dialogTemplate, parent, IconChooserDlgProc, -1) == 1
               ? 1
               : 0;
}
