// Drawing helpers of the chrome, all through the public GDI.
#include <map>
#include <utility>

#include "platform/shell/chrome.h"

namespace kv::shell::paint {

HFONT ChromeFont(int pixelHeight, bool bold) {
    static std::map<std::pair<int, bool>, HFONT> fonts;
    auto key = std::make_pair(pixelHeight, bold);
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second;
    LOGFONTW lf{};
    lf.lfHeight = -pixelHeight;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    const WCHAR face[] = u"Tahoma";
    for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i)
        lf.lfFaceName[i] = face[i];
    HFONT font = CreateFontIndirectW(&lf);
    fonts[key] = font;
    return font;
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
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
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

} // namespace kv::shell::paint
