// Drawing helpers of the chrome, all through the public GDI.
#include <map>
#include <string>
#include <tuple>

#include "platform/shell/chrome.h"

namespace kv::shell::paint {

HFONT ChromeFont(int pixelHeight, bool bold, LPCWSTR face) {
    static std::map<std::tuple<int, bool, std::u16string>, HFONT> fonts;
    auto key = std::make_tuple(pixelHeight, bold, std::u16string(face));
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second;
    LOGFONTW lf{};
    lf.lfHeight = -pixelHeight;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    for (size_t i = 0; i + 1 < LF_FACESIZE && face[i]; ++i)
        lf.lfFaceName[i] = face[i];
    HFONT font = CreateFontIndirectW(&lf);
    fonts[key] = font;
    return font;
}

HFONT TitleFont(LPCWSTR text, int pixelHeight) {
    for (const WCHAR* c = text; *c; ++c)
        if (*c >= 0x3000) // CJK, kana (also half-width), full-width forms
            return ChromeFont(pixelHeight, false, u"IPAGothic");
    return ChromeFont(pixelHeight, true);
}

void VerticalGradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom) {
    int height = r.bottom - r.top;
    for (int y = 0; y < height; ++y) {
        auto mix = [&](int shift) {
            int a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
            return height > 1 ? a + (b - a) * y / (height - 1) : a;
        };
        RECT line{r.left, r.top + y, r.right, r.top + y + 1};
        FillSolid(dc, line, RGB(mix(0), mix(8), mix(16)));
    }
}

void StartFlag(HDC dc, const RECT& r, int scale) {
    // Two rows of two panes, 7 x 6 pixels at 96 dpi with a pixel between
    // them; each pane's edges fall one pixel to the left, as if waving.
    int paneWidth = 7 * scale, paneHeight = 6 * scale, gap = scale, wave = scale;
    int width = 2 * paneWidth + gap, height = 2 * paneHeight + gap + wave;
    int left = (r.left + r.right - width) / 2, top = (r.top + r.bottom - height) / 2;
    for (int pane = 0; pane < 4; ++pane) {
        int x = left + (pane % 2) * (paneWidth + gap);
        int y = top + (pane / 2) * (paneHeight + gap);
        POINT corners[4] = {{x, y + wave},
                            {x + paneWidth, y},
                            {x + paneWidth, y + paneHeight},
                            {x, y + paneHeight + wave}};
        HPEN pen = CreatePen(PS_SOLID, 1, kStartFlagColors[pane]);
        HBRUSH brush = CreateSolidBrush(kStartFlagColors[pane]);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Polygon(dc, corners, 4);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
}

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Text(HDC dc, LPCWSTR text, RECT r, COLORREF color, HFONT font, UINT format) {
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    DrawTextW(dc, text, -1, &r, format | DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont)
        SelectObject(dc, oldFont);
}

int TextWidth(HDC dc, LPCWSTR text, HFONT font) {
    int length = 0;
    while (text[length])
        ++length;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SIZE size{};
    GetTextExtentPoint32W(dc, text, length, &size);
    if (oldFont)
        SelectObject(dc, oldFont);
    return int(size.cx);
}

void RoundButton(HDC dc, const RECT& r, COLORREF outline, COLORREF fill, LPCWSTR label,
                 COLORREF labelColor, HFONT font, int penWidth) {
    HPEN pen = CreatePen(PS_SOLID, penWidth, outline);
    HBRUSH brush = fill == CLR_INVALID ? nullptr : CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush ? brush : GetStockObject(NULL_BRUSH));
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    if (brush)
        DeleteObject(brush);
    Text(dc, label, r, labelColor, font, DT_CENTER | DT_VCENTER);
}

void KeyboardGlyph(HDC dc, const RECT& r, COLORREF color, int scale) {
    // A keyboard of three rows of keys: 15 x 10 pixels at 96 dpi.
    int width = 15 * scale, height = 10 * scale;
    int left = (r.left + r.right - width) / 2, top = (r.top + r.bottom - height) / 2;
    HBRUSH brush = CreateSolidBrush(color);
    RECT outline{left, top, left + width, top + height};
    FrameRect(dc, &outline, brush);
    if (scale > 1) {
        RECT inner = outline;
        InflateRect(&inner, -1, -1);
        FrameRect(dc, &inner, brush);
    }
    int key = 2 * scale;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            int x = left + 2 * scale + col * 3 * scale, y = top + 2 * scale + row * 3 * scale;
            RECT k{x, y, x + key, y + key};
            FillRect(dc, &k, brush);
        }
    RECT space{left + 4 * scale, top + 8 * scale - scale, left + 11 * scale, top + 8 * scale};
    FillRect(dc, &space, brush);
    DeleteObject(brush);
}

void UpArrowGlyph(HDC dc, const RECT& r, COLORREF color, int scale) {
    // 7 x 4 pixels at 96 dpi.
    int half = 3 * scale, height = 4 * scale;
    int cx = (r.left + r.right) / 2, top = (r.top + r.bottom - height) / 2;
    POINT points[3] = {{cx - half, top + height}, {cx + half, top + height}, {cx, top}};
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Polygon(dc, points, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

} // namespace kv::shell::paint
