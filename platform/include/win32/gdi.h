// Drawing: device contexts, bitmaps, brushes, fonts, text, icons.
#pragma once

#include "win32/types.h"

// A context from GetDC or GetWindowDC goes back through ReleaseDC with the same window; DeleteDC
// is for those of CreateCompatibleDC.
HDC GetDC(HWND hwnd);       // client area of hwnd (the screen for nullptr)
HDC GetWindowDC(HWND hwnd); // whole window
int ReleaseDC(HWND hwnd, HDC dc);
HDC CreateCompatibleDC(HDC dc); // memory context holding a 1 x 1 monochrome bitmap
BOOL DeleteDC(HDC dc);
// Returns the object it displaces. Callers keep that and select it back before deleting their own
// object or the context, since an object must not be deleted while selected.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectW(HGDIOBJ object, int size, LPVOID out);

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17
HGDIOBJ GetStockObject(int index);

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// Takes its depth from what dc holds: a fresh memory context still holds its monochrome bitmap, so
// passing it gives a monochrome result. Pass the window's context for a colour bitmap.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Rows in bits are padded to 16-bit boundaries: at 1 bit per pixel, a width of 17 takes 4 bytes a
// row, not 3.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBRUSH CreateSolidBrush(COLORREF color);
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5
HPEN CreatePen(int style, int width, COLORREF color);

// Right and bottom lie outside a rectangle: 0,0,10,10 is 10 wide and holds the point 9,9 but not
// 10,10.
BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL IsRectEmpty(const RECT* r);
BOOL InflateRect(RECT* r, int dx, int dy);
BOOL OffsetRect(RECT* r, int dx, int dy);
// When a and b do not overlap, out becomes empty and the result is FALSE.
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* r, POINT pt);
BOOL EqualRect(const RECT* a, const RECT* b);

int FillRect(HDC dc, const RECT* r, HBRUSH brush);
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// Draws from the current position up to, but not including, x,y, then makes x,y the current
// position, so successive calls join up.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
#define CLR_INVALID 0xFFFFFFFF

#define EDGE_RAISED 0x0005
#define EDGE_SUNKEN 0x000A
#define EDGE_ETCHED 0x0006
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT 0x000F
#define BF_MIDDLE 0x0800
// Shrinks the caller's r to the area inside the edges, which is why DrawEdge takes it non-const.
#define BF_ADJUST 0x2000
BOOL DrawEdge(HDC dc, RECT* r, UINT edge, UINT flags);
// Drawn by XOR, so a second call with the same rectangle removes the first.
BOOL DrawFocusRect(HDC dc, const RECT* r);

// Bits 16 to 23 are the truth table of the operation, with source 0xCC, destination 0xAA and brush
// 0xF0: SRCAND is 0xCC & 0xAA = 0x88, SRCINVERT is 0xCC ^ 0xAA = 0x66.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define PATCOPY 0x00F00021
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw,
                int sh, DWORD rop);
// Copies src onto dst, leaving out the source pixels of colour transparent.
BOOL TransparentImage(HDC dst, int x, int y, int width, int height, HGDIOBJ src, int sx, int sy,
                      int sw, int sh, COLORREF transparent);

// ---- text --------------------------------------------------------------------
#define LF_FACESIZE 32
struct LOGFONTW {
    // Negative asks for a character height, positive for a cell height that includes internal
    // leading. For 9 points at 96 dpi, -(9 * 96 / 72) gives -12.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define DEFAULT_QUALITY 0
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
HFONT CreateFontIndirectW(const LOGFONTW* font);

struct TEXTMETRICW {
    // Ascent plus descent. Internal leading is already inside it; external leading must be added
    // for the line spacing.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* out);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* out);

#define TRANSPARENT 1
#define OPAQUE 2
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx);
// DT_TOP and DT_LEFT are zero, the defaults without other alignment bits, so testing for them with
// & never succeeds.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
// Measures instead of drawing and writes the needed size into rect.
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000
// count -1: the text is zero-terminated.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);

#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
int GetDeviceCaps(HDC dc, int index);

// Returning 0 stops the enumeration; nonzero continues.
typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW* font, const TEXTMETRICW* metrics,
                                     DWORD fontType, LPARAM param);
#define TRUETYPE_FONTTYPE 0x004
// With family nullptr: once per family that fontconfig knows.
int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM param);

// ---- icons ---------------------------------------------------------------------
struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
// Copies the bitmaps; the caller keeps and deletes its own.
HICON CreateIconIndirect(ICONINFO* info);
// The bitmaps put in out are new copies, which the caller must delete with DeleteObject.
BOOL GetIconInfo(HICON icon, ICONINFO* out);
BOOL DestroyIcon(HICON icon);
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker,
                UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
