// The Pocket PC chrome of the shell: navigation bar, menu bars, input panel
// and wait indicator. Internal to platform/shell.
#pragma once

#include "win32/gdi.h"
#include "win32/window.h"

namespace kv::shell {

// Sizes of the chrome on the current screen (doubled on the 192-dpi one).
struct ChromeMetrics {
    int screenWidth = 0;
    int screenHeight = 0;
    int scale = 1;
    int navigationBarHeight = 0;
    int menuBarHeight = 0;
    int inputPanelHeight = 0;
};
ChromeMetrics CurrentMetrics();

// Creates the shell's own windows once and keeps them placed for the
// current screen size.
void EnsureChrome();

// Brings every part of the chrome up to date with the active window.
void RefreshNavigationBar();
void RefreshMenuBars(HWND active);
void RefreshInputPanel();
void RefreshWaitIndicator();
// Repaints the visible menu bar (its input panel button follows the panel).
void InvalidateMenuBars();

// Placement for the current screen.
void PlaceNavigationBar(const ChromeMetrics& m);
void PlaceMenuBars(const ChromeMetrics& m);
void PlaceInputPanel(const ChromeMetrics& m);
void PlaceWaitIndicator(const ChromeMetrics& m);

// Window procedures and their class names.
extern const WCHAR kNavigationBarClass[];
extern const WCHAR kMenuBarClass[];
extern const WCHAR kInputPanelClass[];
extern const WCHAR kWaitIndicatorClass[];
extern const WCHAR kInputMethodMenuClass[];
extern const WCHAR kStartMenuClass[];
extern const WCHAR kFolderViewClass[];
LRESULT CALLBACK NavigationBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MenuBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK InputPanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK WaitIndicatorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK InputMethodMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StartMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK FolderViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Bookkeeping when windows go away.
void ForgetDoneButton(HWND hwnd);
void ForgetMenuBar(HWND hwnd);

// The chrome's windows and the places of its buttons, in screen pixels
// (for the state dump and the tests).
HWND NavigationBarWindow();
RECT DoneButtonScreenRect();
HWND InputPanelWindow();
HWND WaitIndicatorWindow();
// The menu bar button that sends command; false when the bar has none.
bool MenuBarButtonScreenRect(HWND bar, UINT command, RECT* out);
bool MenuBarInputPanelButtonScreenRect(HWND bar, RECT* out);
// The input method arrow beside it; false when the bar has no keyboard button.
bool MenuBarInputMethodArrowScreenRect(HWND bar, RECT* out);

// The input method menu above the keyboard button's arrow.
void OpenInputMethodMenu();
void CloseInputMethodMenu();
bool InputMethodMenuOpen();

// The Start menu under the navigation bar's Start flag.
void OpenStartMenu();
void CloseStartMenu();
bool StartMenuOpen();

// The folder view: folder's shortcuts and folders as large icons, in a
// full-screen window titled title, over the active window.
void OpenFolderView(LPCWSTR folder, LPCWSTR title);

// Shows or lowers the soft keyboard (no change of the preference when it is
// already in that state).
void SetInputPanel(bool up);

// Drawing helpers shared by the chrome.
namespace paint {
// Tahoma (or face) of the given pixel height, cached for the process.
HFONT ChromeFont(int pixelHeight, bool bold, LPCWSTR face = u"Tahoma");
// The navigation bar's title font for text: Tahoma Bold, its own bold face;
// IPA Gothic, which has no bold face, for Japanese text, so that no bold is
// made up from a regular face.
HFONT TitleFont(LPCWSTR text, int pixelHeight);
// r filled top to bottom from top to bottom's colour.
void VerticalGradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom);
// A polygon filled and outlined in one colour.
void FilledPolygon(HDC dc, const POINT* points, int count, COLORREF color);
// The Start flag, four coloured panes waving to the right, in r.
void StartFlag(HDC dc, const RECT& r, int scale);
void FillSolid(HDC dc, const RECT& r, COLORREF color);
void Text(HDC dc, LPCWSTR text, RECT r, COLORREF color, HFONT font, UINT format);
int TextWidth(HDC dc, LPCWSTR text, HFONT font);
// A round button outlined in outline, filled with fill (CLR_INVALID: left
// as it is), with a centred label.
void RoundButton(HDC dc, const RECT& r, COLORREF outline, COLORREF fill, LPCWSTR label,
                 COLORREF labelColor, HFONT font, int penWidth);
// The input panel button's keyboard glyph, centred in r.
void KeyboardGlyph(HDC dc, const RECT& r, COLORREF color, int scale);
// Labels drawn as shapes rather than text (the arrows, Backspace, Enter and
// the check mark, which Tahoma lacks): draws label in r and answers true,
// or answers false for any other label.
bool KeyGlyph(HDC dc, const RECT& r, LPCWSTR label, COLORREF color, int scale);
// The input method arrow, a small triangle pointing up, centred in r.
void UpArrowGlyph(HDC dc, const RECT& r, COLORREF color, int scale);
} // namespace paint

// The chrome's colours.
constexpr COLORREF kNavigationBarTopColor = RGB(62, 118, 212);
constexpr COLORREF kNavigationBarBottomColor = RGB(8, 48, 140);
constexpr COLORREF kNavigationBarColor = RGB(35, 83, 176); // the middle of the gradient
constexpr COLORREF kStartFlagColors[4] = {RGB(240, 80, 34), RGB(124, 186, 0), RGB(0, 162, 240),
                                          RGB(255, 186, 0)};
constexpr COLORREF kNavigationTextColor = RGB(255, 255, 255);
constexpr COLORREF kMenuBarColor = RGB(222, 222, 222);
constexpr COLORREF kMenuBarEdgeColor = RGB(128, 128, 128);
constexpr COLORREF kMenuTextColor = RGB(0, 0, 0);
constexpr COLORREF kMenuColor = RGB(255, 255, 255);
constexpr COLORREF kMenuDisabledTextColor = RGB(140, 140, 140);
constexpr COLORREF kPressedColor = RGB(0, 0, 128);
constexpr COLORREF kPressedTextColor = RGB(255, 255, 255);
// The soft keyboard's greys: key faces on a darker panel, keys that are on
// (or pressed) black with white labels.
constexpr COLORREF kKeyColor = RGB(214, 211, 206);
constexpr COLORREF kKeyEdgeColor = RGB(99, 97, 99);
constexpr COLORREF kKeyLitColor = RGB(0, 0, 0);
constexpr COLORREF kKeyLitTextColor = RGB(255, 255, 255);

} // namespace kv::shell
