// Drawing helpers of the chrome, all through the public GDI.
#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "platform/shell/chrome.h"

namespace kv::shell::paint {

// Draws the chrome's text, fills and glyphs into a device context the caller owns. Fonts come from
// a process-wide cache and the caller must not delete them; pens and brushes are made for one call
// and deleted at its end. FilledPolygon, FillSolid and Text are the base that the gradient, flag,
// arrows, key labels and round button are built on. Glyphs are placed around the middle of the
// given rectangle and sized by scale.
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
    // Stops one short of LF_FACESIZE so that the zero from lf{} still ends a long name.
    for (size_t i = 0; i + 1 < LF_FACESIZE && face[i]; ++i)
        lf.lfFaceName[i] = face[i];
    HFONT font = CreateFontIndirectW(&lf);
    fonts[key] = font;
    return font;
}

HFONT TitleFont(LPCWSTR text, int pixelHeight) {
    // One such character switches the whole title, so the title gets a single font; an empty text
    // gets Tahoma Bold.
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
            // The last row must reach bottom exactly, hence height - 1; a single row would then
            // divide by zero, so it takes top. From 62 to 8 over 26 rows, row 10 gives 62 - 540 /
            // 25 = 41.
            return height > 1 ? a + (b - a) * y / (height - 1) : a;
        };
        RECT line{r.left, r.top + y, r.right, r.top + y + 1};
        FillSolid(dc, line, RGB(mix(0), mix(8), mix(16)));
    }
}

void FilledPolygon(HDC dc, const POINT* points, int count, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Polygon(dc, points, count);
    // A GDI object cannot be deleted while selected, so the old pen and brush go back first.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void StartFlag(HDC dc, const RECT& r, int scale) {
    // Two rows of two panes, 7 x 6 pixels at 96 dpi with a pixel between
    // them; each pane's edges fall one pixel to the left, as if waving.
    int paneWidth = 7 * scale, paneHeight = 6 * scale, gap = scale, wave = scale;
    int width = 2 * paneWidth + gap, height = 2 * paneHeight + gap + wave;
    int left = (r.left + r.right - width) / 2, top = (r.top + r.bottom - height) / 2;
    for (int pane = 0; pane < 4; ++pane) {
        // Panes 0 and 1 form the top row, 2 and 3 the bottom one, the order of kStartFlagColors.
        // At scale 1 the second column starts 8 pixels right of the first.
        int x = left + (pane % 2) * (paneWidth + gap);
        int y = top + (pane / 2) * (paneHeight + gap);
        POINT corners[4] = {{x, y + wave},
                            {x + paneWidth, y},
                            {x + paneWidth, y + paneHeight},
                            {x, y + paneHeight + wave}};
        FilledPolygon(dc, corners, 4, kStartFlagColors[pane]);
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
    // DT_VCENTER works only with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand from turning
    // into an underline. The background mode and text colour stay changed in dc afterwards.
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
    // For CLR_INVALID the stock null brush is selected and the ellipse's inside is left alone.
    // brush stays null then, so the stock object is not passed to DeleteObject.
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
            // At scale 1 the keys are 2 pixels wide and start at 2, 5, 8 and 11, which leaves 2
            // clear on either side of the 15.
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
    FilledPolygon(dc, points, 3, color);
}

namespace {

// A triangle pointing along (dx, dy), its tip at (x, y), size pixels long.
void Head(HDC dc, int x, int y, int dx, int dy, int size, COLORREF color) {
    // (dx, dy) must be a unit step along one axis. The two back corners lie size behind the tip
    // and size to either side: tip (10, 10), direction (1, 0) and size 3 give (7, 13) and (7, 7).
    POINT points[3] = {{x, y},
                       {x - dx * size + dy * size, y - dy * size + dx * size},
                       {x - dx * size - dy * size, y - dy * size - dx * size}};
    FilledPolygon(dc, points, 3, color);
}

} // namespace

bool KeyGlyph(HDC dc, const RECT& r, LPCWSTR label, COLORREF color, int scale) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    int size = 3 * scale, stem = std::max(1, scale);
    struct Triangle {
        WCHAR label;
        int dx, dy;
    };
    static const Triangle kTriangles[] = {
        {u'\u25C4', -1, 0}, {u'\u25BA', 1, 0}, {u'\u25B2', 0, -1}, {u'\u25BC', 0, 1}};
    // Only one-character labels match. An empty one fails on its first character, so label[1] is
    // not read.
    for (const Triangle& t : kTriangles)
        if (label[0] == t.label && !label[1]) {
            // Integer arithmetic from left to right: the tip lies 2 pixels off the centre for size
            // 3 and 6 for size 6. Truncation toward zero makes opposite directions mirror each
            // other.
            Head(dc, cx + t.dx * size / 2 * 2, cy + t.dy * size / 2 * 2, t.dx, t.dy, size, color);
            return true;
        }
    if (label[0] == u'\u2190' && !label[1]) { // Backspace: an arrow to the left
        // The shaft stops at cx - 2 * size, where the head's base lies; the tip is one size
        // further left.
        RECT line{cx - 2 * size, cy - stem / 2, cx + 2 * size, cy - stem / 2 + stem};
        FillSolid(dc, line, color);
        Head(dc, cx - 3 * size, cy, -1, 0, size, color);
        return true;
    }
    if (label[0] == u'\u21B5' && !label[1]) { // Enter: down, then to the left
        RECT down{cx + 2 * size - stem, cy - 2 * size, cx + 2 * size, cy + stem / 2 + 1};
        RECT across{cx - size, cy - stem / 2, cx + 2 * size, cy - stem / 2 + stem};
        FillSolid(dc, down, color);
        FillSolid(dc, across, color);
        Head(dc, cx - 2 * size, cy, -1, 0, size, color);
        return true;
    }
    if (label[0] == u'\u2713' && !label[1]) { // a check mark
        // The first three points trace the upper edge from left to right, the last three the lower
        // edge back, each 2 * stem below its partner.
        POINT mark[6] = {{cx - 2 * size, cy},
                         {cx - size, cy + size - stem},
                         {cx + 2 * size, cy - 2 * size},
                         {cx + 2 * size, cy - 2 * size + 2 * stem},
                         {cx - size, cy + size + stem},
                         {cx - 2 * size, cy + 2 * stem}};
        FilledPolygon(dc, mark, 6, color);
        return true;
    }
    return false;
}

} // namespace kv::shell::paint
