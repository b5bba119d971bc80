// Dialogs from templates: the dialog font and base units, the dialog
// window and its controls, modeless and modal dialogs.
//
// Dialog units follow the dialog's font as on Windows (base width: the
// average width of "A".."Z" "a".."z", base height: the font height), then
// are clamped so that a 160 x 180 unit dialog fits the screen between the
// navigation bar and the menu bar (26 pixels each at 96 dpi, 52 at 192):
//   baseX <= screen width * 4 / 160
//   baseY <= (screen height - 52 * dpi / 96) * 8 / 180
// On 240 x 320 that is at most 6 x 11 pixels, on 480 x 640 at most 12 x 23.
#include <algorithm>
#include <cstdio>

#include "platform/win/window_state.h"
#include "win32/crt.h"
#include "win32/gdi.h"
#include "win32/internal/dialog_template.h"
#include "win32/resource.h"

namespace kv::win {

// Turns a dialog template into a window with controls and runs it, modeless or modal.
// CreateFromTemplate parses the template, chooses the font, derives the base units from it,
// creates the hidden dialog and its controls, and sends WM_INITDIALOG before showing anything. The
// window's DialogState carries the procedure, font, result and disabled owner from there to
// RunModal and EndDialog. Handlers may destroy the dialog along the way, so it is looked up again
// after calls that can run them. EndDialog only marks and hides the dialog; for a modal one,
// RunModal then destroys it.
const WCHAR kDialogClassName[] = u"#32770";

void RegisterDialogClass() {
    WNDCLASSW wc{};
    // A global class is found whatever instance handle is given, and CreateFromTemplate passes on
    // its caller's.
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = DialogClassProc;
    wc.lpszClassName = kDialogClassName;
    RegisterClassW(&wc);
}

HFONT CreateDialogFont(const std::u16string& face, int pointSize, int weight, bool italic) {
    LOGFONTW lf{};
    // Points to pixels, rounded to nearest by adding half of 72: 8 points at 96 dpi give (768 +
    // 36) / 72 = 11. The minus sign asks for character height rather than cell height.
    lf.lfHeight = -LONG((pointSize * S().dpi + 36) / 72);
    lf.lfWeight = weight ? weight : FW_NORMAL;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.data(), n, lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

void MeasureBaseUnits(HFONT font, int* baseX, int* baseY) {
    const State& s = S();
    int maxX = std::max(1, s.screenWidth * 4 / 160);
    int maxY = std::max(1, (s.screenHeight - 52 * s.dpi / 96) * 8 / 180);
    // Zeros left by a failed measurement make the screen limits serve as the base units.
    int x = 0, y = 0;
    if (HDC dc = GetDC(nullptr)) {
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        TEXTMETRICW tm{};
        SIZE size{};
        static const WCHAR kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        if (GetTextMetricsW(dc, &tm) && GetTextExtentPoint32W(dc, kLetters, 52, &size)) {
            // The width of 52 letters is halved last to round the average: 338 pixels give 338 /
            // 26 = 13, then (13 + 1) / 2 = 7.
            x = int((size.cx / 26 + 1) / 2);
            y = int(tm.tmHeight);
        }
        if (old)
            SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    *baseX = x > 0 ? std::min(x, maxX) : maxX;
    *baseY = y > 0 ? std::min(y, maxY) : maxY;
}

// Four horizontal units make one baseX, and adding 2 rounds to nearest: 7 units at base 6 give (42
// + 2) / 4 = 11.
static int UnitsToX(int units, int baseX) {
    return (units * baseX + 2) / 4;
}
// Eight vertical units make one baseY: 14 units at base 11 give (154 + 4) / 8 = 19.
static int UnitsToY(int units, int baseY) {
    return (units * baseY + 4) / 8;
}

HWND FirstTabStop(HWND dialog) {
    return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

// Room for the 0xFFFF mark, the number and a closing zero. Since text may point at this object's
// own array or into the parsed template, use it in place and do not copy it.
struct TemplateText {
    WCHAR ordinal[3] = {};
    LPCWSTR text = u"";
};

// The window name of a control: its text, or 0xFFFF and the resource
// number of a picture (as Windows passes it). out.text may point into out.
static void TextOf(const kv::res::NameOrId& t, TemplateText& out) {
    if (!t.isId()) {
        out.text = t.name.c_str();
    } else if (t.id != 0) {
        out.ordinal[0] = 0xFFFF;
        out.ordinal[1] = WCHAR(t.id);
        out.text = out.ordinal;
    }
}

static HWND CreateFromTemplate(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                               DLGPROC proc, LPARAM initParam, bool modal) {
    EnsurePlatform();
    auto bytes = dialogTemplate ? kv::res::ResourceBytesAt(dialogTemplate) : std::nullopt;
    if (!bytes) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    auto parsed = kv::res::ParseDialogTemplate(*bytes);
    if (!parsed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const kv::res::DialogTemplate& t = *parsed;
    HFONT font = nullptr;
    bool ownsFont = false;
    if (t.hasFont) {
        font = CreateDialogFont(t.faceName, t.pointSize, t.weight, t.italic != 0);
        // The stock font used as a fallback is not the dialog's to delete, so ownership is noted
        // only for a font created here.
        ownsFont = font != nullptr;
    }
    if (!font)
        font = GetStockObject(DEFAULT_GUI_FONT);
    int baseX = 0, baseY = 0;
    MeasureBaseUnits(font, &baseX, &baseY);

    int x = UnitsToX(t.x, baseX), y = UnitsToY(t.y, baseY);
    int cx = UnitsToX(t.cx, baseX), cy = UnitsToY(t.cy, baseY);
    // Centring ignores the template's position. Otherwise a non-child dialog with an owner is
    // placed relative to the owner's client area, unless DS_ABSALIGN asks for screen coordinates.
    if (t.style & DS_CENTER) {
        x = (S().screenWidth - cx) / 2;
        y = (S().screenHeight - cy) / 2;
    } else if (!(t.style & DS_ABSALIGN) && owner && !(t.style & WS_CHILD)) {
        POINT o{0, 0};
        ClientToScreen(owner, &o);
        x += int(o.x);
        y += int(o.y);
    }
    std::u16string className =
        t.windowClass.isId() ? std::u16string(kDialogClassName) : t.windowClass.name;
    // WS_VISIBLE is held back so that the dialog does not appear before its controls exist and
    // WM_INITDIALOG has run; the style is honoured at the end.
    HWND hwnd =
        CreateWindowExW(t.exStyle, className.c_str(), t.title.c_str(), t.style & ~WS_VISIBLE, x, y,
                        cx, cy, owner, nullptr, instance, nullptr);
    if (!hwnd) {
        if (ownsFont)
            DeleteObject(font);
        return nullptr;
    }
    Window* w = Find(hwnd);
    if (!w->dialog)
        w->dialog = std::make_unique<DialogState>();
    DialogState& d = *w->dialog;
    d.proc = proc;
    d.modal = modal;
    // From here the font is recorded in the dialog's state, so the failure paths below no longer
    // delete it themselves.
    d.font = font;
    d.ownsFont = ownsFont;
    d.baseX = baseX;
    d.baseY = baseY;

    for (const kv::res::DialogItem& item : t.items) {
        TemplateText text;
        TextOf(item.text, text);
        void* data =
            item.creationData.empty() ? nullptr : const_cast<uint8_t*>(item.creationData.data());
        // A child window takes its id through the menu argument. Going through uint32_t keeps a
        // negative id from spreading into the upper half of a 64-bit handle.
        HWND control =
            CreateWindowExW(item.exStyle, item.className.c_str(), text.text, item.style | WS_CHILD,
                            UnitsToX(item.x, baseX), UnitsToY(item.y, baseY),
                            UnitsToX(item.cx, baseX), UnitsToY(item.cy, baseY), hwnd,
                            reinterpret_cast<HMENU>(uintptr_t(uint32_t(item.id))), instance, data);
        // One control that fails takes the whole dialog down, so callers never get a partly filled
        // one.
        if (!control) {
            std::string name;
            for (char16_t c : item.className)
                name += c < 128 ? char(c) : '?';
            std::fprintf(stderr, "dialog: control %d of class \"%s\" cannot be created (%s)\n",
                         int(item.id), name.c_str(),
                         GetLastError() == 1407 ? "no such class" : "its creation failed");
            DestroyWindow(hwnd);
            return nullptr;
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (!IsWindow(hwnd))
            return nullptr;
    }
    if (modal && owner) {
        HWND ownerTop = TopLevelOf(owner);
        // Only an owner that was enabled is disabled and remembered, so closing this dialog does
        // not enable a window that something else had disabled.
        if (ownerTop && IsWindowEnabled(ownerTop)) {
            Find(hwnd)->dialog->disabledOwner = ownerTop;
            EnableWindow(ownerTop, FALSE);
        }
    }
    LRESULT focus =
        SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstTabStop(hwnd)), initParam);
    if (!(w = Find(hwnd)))
        return nullptr;
    // A nonzero answer asks for the default focus; zero means the procedure has set it itself. The
    // procedure may also have called EndDialog already, and then the dialog gets neither focus nor
    // display.
    if (focus && !w->dialog->ended)
        if (HWND first = FirstTabStop(hwnd))
            GiveDialogFocus(first);
    if ((w = Find(hwnd)) && (t.style & WS_VISIBLE) && !w->dialog->ended)
        ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

INT_PTR RunModal(HWND hwnd) {
    Window* w = Find(hwnd);
    // A modal dialog is shown even if its template lacks WS_VISIBLE, but not when it ended during
    // WM_INITDIALOG.
    if (w && !w->dialog->ended)
        ShowWindow(hwnd, SW_SHOW);
    for (;;) {
        w = Find(hwnd);
        if (!w || w->dialog->ended)
            break;
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // WM_QUIT was meant for the program's outer loop, so it is posted again with its exit
            // code; the dialog then closes with result 0.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (!IsDialogMessageW(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    w = Find(hwnd);
    // The window was destroyed without leaving a result to read.
    if (!w)
        return -1;
    INT_PTR result = w->dialog->ended ? w->dialog->result : 0;
    // Still set only when EndDialog has not run, as after WM_QUIT. The owner is enabled before the
    // dialog goes, so that it can take the activation.
    if (HWND owner = w->dialog->disabledOwner) {
        w->dialog->disabledOwner = nullptr;
        EnableWindow(owner, TRUE);
    }
    DestroyWindow(hwnd);
    return result;
}

} // namespace kv::win

using namespace kv::win;

HWND CreateDialogIndirectParamW(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM initParam) {
    return CreateFromTemplate(instance, dialogTemplate, owner, proc, initParam, false);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM initParam) {
    HWND hwnd = CreateFromTemplate(instance, dialogTemplate, owner, proc, initParam, true);
    if (!hwnd)
        return -1;
    return RunModal(hwnd);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam) {
    HRSRC found = FindResourceW(instance, templateName, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return -1;
    return DialogBoxIndirectParamW(instance, bytes, owner, proc, initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    Window* w = Find(dialog);
    if (!w || !w->dialog)
        return FALSE;
    // Set before the calls below, which can run handlers that look at this state. The window stays
    // valid for the code that called EndDialog; RunModal notices the flag once the current message
    // has been handled.
    w->dialog->ended = true;
    w->dialog->result = result;
    // The owner comes back before the dialog hides, so it is activated.
    if (HWND owner = w->dialog->disabledOwner) {
        w->dialog->disabledOwner = nullptr;
        EnableWindow(owner, TRUE);
    }
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}
