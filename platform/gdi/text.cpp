// Text output: ExtTextOutW, DrawTextW and text extents, laid out by Pango.
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/gdi/gdi_state.h"

namespace kv::gdi {
namespace {

// A null text has length 0 whatever the count says; a negative count means the text ends at its
// terminator.
int Length(LPCWSTR text, int count) {
    if (!text)
        return 0;
    if (count >= 0)
        return count;
    return int(std::char_traits<char16_t>::length(text));
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Draws a layout with its top-left at x, y, optionally clipped to clip. A
// layout whose ink (with a pixel's margin for the glyphs' edges) lies inside
// the clip, as most cells' text does, is drawn without one.
void Show(GdiDc* dc, const LaidOutText& text, int x, int y, const RECT* clip, const RECT& touched) {
    // Glyphs may reach past their boxes (overhangs, accents).
    const PangoRectangle& ink = text.ink;
    // The ink box is relative to the layout, so the drawing position is added.
    RECT inked{x + ink.x - 1, y + ink.y - 1, x + ink.x + ink.width + 1, y + ink.y + ink.height + 1};
    if (clip && Inside(inked, *clip))
        clip = nullptr;
    cairo_t* cr = BeginText(dc, inked, clip, DrawColor(dc, dc->textColor), text.font);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, text.layout);
    // Only the ink is cut to the clip before it is joined to touched, which is reported as the
    // caller gave it.
    if (clip)
        IntersectRect(&inked, &inked, clip);
    RECT all = touched;
    UnionRect(&all, &all, &inked);
    EndText(dc, all);
}

} // namespace
} // namespace kv::gdi

using namespace kv::gdi;

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* out) {
    GdiDc* d = LiveDc(dc);
    if (!d || !out || count < 0 || (count > 0 && !text))
        return FALSE;
    GdiFont* font = DcFont(d);
    SIZE size = Layout(LayoutRequest{font, text, count}).size;
    // An empty text is 0 wide but still as high as the font, since the height comes from the
    // metrics and not from the layout.
    out->cx = count ? size.cx : 0;
    out->cy = FontMetrics(font).tmHeight;
    return TRUE;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx) {
    GdiDc* d = LiveDc(dc);
    if (!d || (count > 0 && !text))
        return FALSE;
    GdiFont* font = DcFont(d);
    const RECT* clip = (options & ETO_CLIPPED) && rect ? rect : nullptr;
    int n = int(count);
    int height = FontMetrics(font).tmHeight;
    int width = 0;
    // Given advances replace the measured width, and dx must then hold an entry for each of the
    // count characters.
    if (dx) {
        for (int i = 0; i < n; ++i)
            width += dx[i];
    } else if (n) {
        width = Layout(LayoutRequest{font, text, n}).size.cx;
    }
    RECT box{x, y, x + width, y + height};
    // With ETO_OPAQUE and a rectangle the whole rectangle is filled whatever the background mode,
    // even for an empty text; the return for no text therefore comes after this.
    if ((options & ETO_OPAQUE) && rect)
        FillSolid(d, *rect, d->bkColor);
    else if ((d->bkMode == OPAQUE || (options & ETO_OPAQUE)) && n) {
        // Without a rectangle, ETO_OPAQUE fills behind the text itself.
        RECT back = box;
        if (clip)
            IntersectRect(&back, &back, clip);
        FillSolid(d, back, d->bkColor);
    }
    if (!n)
        return TRUE;
    RECT touched = box;
    if (rect)
        UnionRect(&touched, &touched, rect);
    if (!dx) {
        Show(d, Layout(LayoutRequest{font, text, n}), x, y, clip, touched);
        return TRUE;
    }
    // Explicit advances: each character at its own place.
    int at = x;
    // Each UTF-16 unit is laid out alone. With x = 10 and advances 7, 5 and 6 the characters start
    // at 10, 17 and 22; the last advance only widens the box.
    for (int i = 0; i < n; ++i) {
        Show(d, Layout(LayoutRequest{font, text + i, 1}), at, y, clip, touched);
        at += dx[i];
    }
    return TRUE;
}

// Returns the height of the laid out text, or 0 without a context or rectangle. A null text is
// treated as an empty one.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
    GdiDc* d = LiveDc(dc);
    if (!d || !rect)
        return 0;
    int n = Length(text, count);
    GdiFont* font = DcFont(d);
    bool single = format & DT_SINGLELINE;
    // A single line shows its line breaks as spaces (a copy only when it has any).
    std::u16string_view given(text ? text : u"", size_t(n));
    // Declared out here because given, and through it the layout request, points into it until the
    // text is drawn. Each break character becomes one space, so "\r\n" gives two and the length
    // stays n.
    std::u16string shown;
    if (single && given.find_first_of(u"\r\n") != std::u16string_view::npos) {
        shown.assign(given);
        std::replace_if(
            shown.begin(), shown.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
        given = shown;
    }
    int boxWidth = std::max<int>(0, rect->right - rect->left);
    LayoutRequest q{font, given.data(), int(given.size())};
    q.wrap = (format & DT_WORDBREAK) && !single;
    // Not while measuring, so DT_CALCRECT reports the width of the full text and not of a
    // shortened one.
    q.ellipsize = (format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT);
    // -1 stands for no width limit, and the placement below tests for it to see who aligns the
    // text.
    q.width = q.wrap || q.ellipsize ? boxWidth : -1;
    q.height = std::max<int>(0, rect->bottom - rect->top);
    q.prefix = !(format & DT_NOPREFIX);
    q.align = (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
              : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                    : PANGO_ALIGN_LEFT;
    const LaidOutText& layout = Layout(q);
    SIZE size = layout.size;
    if (n == 0)
        size.cx = 0;
    // Measuring moves only the right and bottom edges and draws nothing.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + size.cx;
        rect->bottom = rect->top + size.cy;
        return size.cy;
    }
    int x = rect->left, y = rect->top;
    // A 40 pixel text centred in 100 starts 30 in. One wider than the box gets a negative offset
    // and sticks out on both sides, where the clip cuts it.
    if (q.width < 0) {
        // Unwrapped: place the block; wrapped layouts align their own lines.
        if (format & DT_CENTER)
            x = rect->left + (boxWidth - size.cx) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - size.cx;
    }
    // Vertical placement applies to single lines only; other text starts at the top.
    if (single && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - size.cy) / 2;
    else if (single && (format & DT_BOTTOM))
        y = rect->bottom - size.cy;
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    const PangoRectangle& logical = layout.logical;
    // logical.x is added because a layout that aligns its own lines may start them away from its
    // left edge, and the background should lie behind the text.
    RECT box{x + logical.x, y, x + logical.x + logical.width, y + size.cy};
    if (d->bkMode == OPAQUE && n) {
        RECT back = box;
        if (clip)
            IntersectRect(&back, &back, clip);
        FillSolid(d, back, d->bkColor);
    }
    if (n) {
        RECT touched = box;
        UnionRect(&touched, &touched, rect);
        Show(d, layout, x, y, clip, touched);
    }
    return size.cy;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* out) {
    GdiDc* d = LiveDc(dc);
    if (!d || !out)
        return FALSE;
    *out = FontMetrics(DcFont(d));
    return TRUE;
}
