// Filled and outlined shapes, lines, single pixels, edges and focus frames.
// GDI draws without anti-aliasing; rectangles exclude their right and bottom
// edges and a line excludes its last point.
#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "platform/gdi/gdi_state.h"

namespace kv::gdi {

namespace {
// Also sizes the point arrays in PolygonLook and DrawnPolygon, so PaintCachedPolygon must compare
// count with it before copying points.
const int kCachedPolygonPoints = 8;
const int kCachedPolygons = 16;
// Measured with the outline's margin on both sides: a pen of width 1 adds 2 pixels at each edge,
// which leaves 60 for the points themselves.
const int kCachedPolygonSize = 64; // pixels, each way
} // namespace

// On a context one bit deep the colour goes through MonoColor first; at other depths it is used as
// given.
COLORREF DrawColor(GdiDc* dc, COLORREF c) {
    return DcDepth(dc) == 1 ? MonoColor(c) : c;
}

namespace {

// A fill of an opaque colour on a 32-bit surface, written as pixels: what
// Cairo's fill of the box would store there, without its clip and path.
bool FillPixels(GdiDc* dc, const RECT& r, COLORREF color) {
    // False means nothing was written and FillSolid must go through Cairo. True means the fill is
    // done, even if no pixel of it was visible.
    cairo_surface_t* target = dc->target;
    if (DcDepth(dc) != 32 || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    // The caller's rectangle is relative to the context's origin, while the clip and the pixel
    // rows count from the surface's corner, so the origin is added before intersecting.
    RECT box{r.left + dc->originX, r.top + dc->originY, r.right + dc->originX,
             r.bottom + dc->originY};
    RECT surface{0, 0, cairo_image_surface_get_width(target),
                 cairo_image_surface_get_height(target)};
    if (!IntersectRect(&box, &box, &dc->clip) || !IntersectRect(&box, &box, &surface))
        return true;
    // Cairo requires a flush before its pixels are touched directly and a dirty mark afterwards;
    // without them it could work from stale contents.
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    if (data == nullptr)
        return false;
    int stride = cairo_image_surface_get_stride(target);
    // COLORREF keeps red in its lowest byte and ARGB32 keeps blue there, so the channels change
    // places: RGB(0x11, 0x22, 0x33), stored as 0x00332211, becomes 0xFF112233.
    uint32_t pixel = 0xFF000000u | uint32_t(GetRValue(color)) << 16 |
                     uint32_t(GetGValue(color)) << 8 | GetBValue(color);
    // wmemset stores 32-bit units here, in the C library's widest stores.
    static_assert(sizeof(wchar_t) == sizeof(uint32_t), "a pixel is a wide character");
    for (int y = box.top; y < box.bottom; ++y) {
        // The stride counts bytes, so the row is found on the byte pointer and only then cast to
        // pixels.
        auto* row = reinterpret_cast<wchar_t*>(data + ptrdiff_t(y) * stride);
        std::wmemset(row + box.left, static_cast<wchar_t>(pixel), size_t(box.right - box.left));
    }
    cairo_surface_mark_dirty_rectangle(target, box.left, box.top, box.right - box.left,
                                       box.bottom - box.top);
    return true;
}

} // namespace

// Tries direct pixel writes first and falls back to Cairo. An empty or inverted rectangle draws
// and reports nothing.
void FillSolid(GdiDc* dc, const RECT& r, COLORREF color) {
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    if (FillPixels(dc, r, color)) {
        // NoteDcDrawn takes surface coordinates, while NoteOpaqueFill and EndDraw take the
        // rectangle as the caller gave it; mixing them up would report the wrong place whenever
        // the origin is not zero.
        NoteDcDrawn(dc, RECT{r.left + dc->originX, r.top + dc->originY, r.right + dc->originX,
                             r.bottom + dc->originY});
        NoteOpaqueFill(dc, r);
        return;
    }
    cairo_t* cr = BeginDraw(dc);
    SetSourceColor(cr, DrawColor(dc, color));
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
    EndDraw(dc, r);
    NoteOpaqueFill(dc, r);
}

namespace {

// A brush handle, or a system colour index + 1 as window classes give it.
GdiBrush* BrushOf(HBRUSH handle) {
    // Values 1 to 32 are read as colour indices: COLOR_BTNFACE + 1 is 16 and gives index 15. Zero
    // is not in that range and goes to LiveBrush as it is.
    auto value = reinterpret_cast<uintptr_t>(handle);
    if (value > 0 && value <= 32)
        handle = GetSysColorBrush(int(value) - 1);
    return LiveBrush(handle);
}

// Accepts the corners in any order: (10, 5) and (2, 9) give {2, 5, 10, 9}.
RECT Normalized(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
}

// Sets every stroke property it relies on, including clearing the dashes, so a pattern from an
// earlier pen on the same cairo_t does not carry over. Styles other than PS_DASH and PS_DOT are
// stroked solid.
void ApplyPen(cairo_t* cr, GdiDc* dc, const GdiPen* pen) {
    SetSourceColor(cr, DrawColor(dc, pen->color));
    cairo_set_line_width(cr, pen->width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    static const double kDash[] = {6, 2};
    static const double kDot[] = {1, 1};
    if (pen->style == PS_DASH)
        cairo_set_dash(cr, kDash, 2, 0);
    else if (pen->style == PS_DOT)
        cairo_set_dash(cr, kDot, 2, 0);
    else
        cairo_set_dash(cr, nullptr, 0, 0);
}

// Must hold before Segment or ApplyPen is called, as both read the pen without testing it for
// null.
bool PenDraws(const GdiDc* dc) {
    return dc->pen && dc->pen->style != PS_NULL;
}
bool BrushFills(const GdiDc* dc) {
    return dc->brush && !dc->brush->hollow;
}

// One segment from a to b, b excluded.
void Segment(GdiDc* dc, POINT a, POINT b) {
    // Solid horizontal and vertical lines become filled rectangles, which take FillSolid's quick
    // path; slanted or dashed ones are stroked by Cairo.
    const GdiPen* pen = dc->pen;
    int w = pen->width;
    if (pen->style == PS_SOLID && (a.x == b.x || a.y == b.y)) {
        // The width is spread around the line: width 3 at y = 10 covers rows 9 to 11, and width 2
        // covers rows 10 and 11. A line running backwards shifts by one pixel to keep its start
        // and drop its end: from x = 10 to x = 4 it fills 5 to 10. Equal points give an empty
        // rectangle, so nothing is drawn.
        RECT r;
        if (a.y == b.y)
            r = a.x <= b.x ? RECT{a.x, a.y - (w - 1) / 2, b.x, a.y + w / 2 + 1}
                           : RECT{b.x + 1, a.y - (w - 1) / 2, a.x + 1, a.y + w / 2 + 1};
        else
            r = a.y <= b.y ? RECT{a.x - (w - 1) / 2, a.y, a.x + w / 2 + 1, b.y}
                           : RECT{a.x - (w - 1) / 2, b.y + 1, a.x + w / 2 + 1, a.y + 1};
        FillSolid(dc, r, pen->color);
        return;
    }
    cairo_t* cr = BeginDraw(dc);
    ApplyPen(cr, dc, pen);
    // The half pixel moves the path from the corners of pixels to their centres.
    cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
    cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
    cairo_stroke(cr);
    // The stroke spreads to both sides of the line, so the reported area grows by the width plus
    // one. PaintCachedPolygon uses the same margin for its surface; change the two together.
    RECT touched = Normalized(a.x, a.y, b.x, b.y);
    InflateRect(&touched, w + 1, w + 1);
    EndDraw(dc, touched);
}

// Each segment leaves out its end point and the next one starts there, so an open outline leaves
// its very last point undrawn. With two points the closing segment would only run back over the
// first, hence count > 2.
void Outline(GdiDc* dc, const POINT* points, int count, bool closed) {
    if (!PenDraws(dc))
        return;
    for (int i = 0; i + 1 < count; ++i)
        Segment(dc, points[i], points[i + 1]);
    if (closed && count > 2)
        Segment(dc, points[count - 1], points[0]);
}

// Needs at least one point. The added 1 makes right and bottom exclusive while still holding the
// outermost points: (2, 3) and (5, 3) give {2, 3, 6, 4}.
RECT Bounds(const POINT* points, int count) {
    RECT r{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
    for (int i = 1; i < count; ++i) {
        r.left = std::min<LONG>(r.left, points[i].x);
        r.top = std::min<LONG>(r.top, points[i].y);
        r.right = std::max<LONG>(r.right, points[i].x + 1);
        r.bottom = std::max<LONG>(r.bottom, points[i].y + 1);
    }
    return r;
}

// A polygon filled with the brush and outlined with the pen.
void DrawPolygon(GdiDc* d, const POINT* points, int count) {
    // The interior goes first so that the outline stays on top where they meet.
    if (BrushFills(d)) {
        cairo_t* cr = BeginDraw(d);
        SetSourceColor(cr, DrawColor(d, d->brush->color));
        cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
        for (int i = 1; i < count; ++i)
            cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
        cairo_close_path(cr);
        cairo_fill(cr);
        EndDraw(d, Bounds(points, count));
    }
    Outline(d, points, count, true);
}

// Small polygons drawn again and again (the arrows of scroll bars, combo
// boxes and spin buttons) are drawn once onto a transparent surface and
// copied from there. Without anti-aliasing every pixel is either the
// brush's or the pen's opaque colour or untouched, and the path moves by
// whole pixels with the polygon, so the copy sets exactly the pixels that
// drawing would.
struct PolygonLook {
    // Being relative, the points match wherever on the target the same shape is drawn. Entries
    // from count onwards are left unset and must not be read.
    POINT points[kCachedPolygonPoints]; // from the top left of their bounds
    int count = 0;
    bool fills = false;
    COLORREF brush = 0;
    bool pens = false;
    GdiPen pen{};
    // The brush colour counts only if the shape is filled, and the pen only if it is outlined, so
    // a change to an unused tool still finds the stored picture.
    bool operator==(const PolygonLook& o) const {
        if (count != o.count || fills != o.fills || pens != o.pens || (fills && brush != o.brush) ||
            (pens &&
             (pen.style != o.pen.style || pen.width != o.pen.width || pen.color != o.pen.color)))
            return false;
        for (int i = 0; i < count; ++i)
            if (points[i].x != o.points[i].x || points[i].y != o.points[i].y)
                return false;
        return true;
    }
};

// The slot owns its surface; a null one marks a slot not filled yet. The value in used is the
// clock of the last paint, by which the slot to replace is chosen.
struct CachedPolygon {
    PolygonLook look;
    cairo_surface_t* pixels = nullptr;
    unsigned used = 0;
};

// Returned as a reference to the array, not a pointer, so that callers can loop over it without
// passing its size.
CachedPolygon (&PolygonCache())[kCachedPolygons] {
    static CachedPolygon cache[kCachedPolygons];
    return cache;
}

// The drawing of look on a transparent surface of its reach, nullptr when
// no memory.
cairo_surface_t* DrawnPolygon(const PolygonLook& look, const RECT& reach) {
    // The caller owns the surface returned. It is drawn by DrawPolygon itself, through a temporary
    // context, so the stored picture follows the same rules as a direct drawing.
    cairo_surface_t* surface = NewSurface(reach.right - reach.left, reach.bottom - reach.top);
    if (!surface)
        return nullptr;
    GdiPen pen = look.pen;
    GdiBrush brush{};
    brush.color = look.brush;
    brush.hollow = !look.fills;
    GdiDc scratch;
    scratch.target = surface;
    scratch.clip = RECT{0, 0, reach.right - reach.left, reach.bottom - reach.top};
    // Moves the reach's top left to pixel 0, 0: with a margin of 2, reach.left is -2, the origin
    // becomes 2, and a point at 0 lands on pixel 2.
    scratch.originX = -reach.left;
    scratch.originY = -reach.top;
    scratch.brush = &brush;
    scratch.pen = look.pens ? &pen : nullptr;
    POINT points[kCachedPolygonPoints];
    std::copy(look.points, look.points + look.count, points);
    DrawPolygon(&scratch, points, look.count);
    // The context and the brush and pen it points to are locals, so its Cairo state is dropped
    // before they go. The flush after it lets the pixels be read directly later.
    DropDcCairo(&scratch);
    cairo_surface_flush(surface);
    return surface;
}

// Returns false when the caller has to draw the polygon itself, and true when it is painted or
// lies wholly outside the clip or surface. A picture not yet stored is drawn first and then copied
// like the others.
bool PaintCachedPolygon(GdiDc* d, const POINT* points, int count) {
    cairo_surface_t* target = d->target;
    if (count > kCachedPolygonPoints || DcDepth(d) != 32 ||
        cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    RECT bounds = Bounds(points, count);
    PolygonLook look;
    look.count = count;
    for (int i = 0; i < count; ++i)
        look.points[i] = POINT{points[i].x - bounds.left, points[i].y - bounds.top};
    look.fills = BrushFills(d);
    look.brush = look.fills ? d->brush->color : 0;
    look.pens = PenDraws(d);
    if (look.pens)
        look.pen = *d->pen;
    // What the outline may reach beyond the points, as Segment reports it.
    int margin = look.pens ? look.pen.width + 1 : 0;
    // Points spanning 7 by 4 pixels with a pen of width 1 have a margin of 2, so reach is {-2, -2,
    // 9, 6} and the surface is 11 by 8.
    RECT reach{-margin, -margin, bounds.right - bounds.left + margin,
               bounds.bottom - bounds.top + margin};
    // Larger shapes, and shapes that would cover a whole window (whose
    // opaque fills the screen notes), are drawn.
    int width = cairo_image_surface_get_width(target),
        height = cairo_image_surface_get_height(target);
    if (reach.right - reach.left > kCachedPolygonSize ||
        reach.bottom - reach.top > kCachedPolygonSize || reach.right - reach.left >= width ||
        reach.bottom - reach.top >= height)
        return false;
    // Raised before each stamp, so the first stamp is 1 and slots never filled, at 0, are taken
    // first. Should it wrap, only the choice of slot to replace suffers, not what is painted.
    static unsigned clock = 0;
    CachedPolygon* slot = nullptr;
    for (CachedPolygon& entry : PolygonCache()) {
        if (entry.pixels && entry.look == look) {
            slot = &entry;
            break;
        }
    }
    if (!slot) {
        // Replaces the slot unused for longest. The new picture is made before the old one is
        // destroyed, so running out of memory leaves the slot intact.
        slot = &PolygonCache()[0];
        for (CachedPolygon& entry : PolygonCache())
            if (entry.used < slot->used)
                slot = &entry;
        cairo_surface_t* drawn = DrawnPolygon(look, reach);
        if (!drawn)
            return false;
        if (slot->pixels)
            cairo_surface_destroy(slot->pixels);
        slot->look = look;
        slot->pixels = drawn;
    }
    slot->used = ++clock;
    // Onto the target within its clip, the surface's top left at reach.
    int offsetX = bounds.left + reach.left + d->originX,
        offsetY = bounds.top + reach.top + d->originY;
    // Where the whole stored surface falls on the target: with bounds.left 100, a margin of 2 and
    // an origin of 10, its left edge is at 108.
    RECT box{offsetX, offsetY, offsetX + reach.right - reach.left,
             offsetY + reach.bottom - reach.top};
    RECT surface{0, 0, width, height};
    if (!IntersectRect(&box, &box, &d->clip) || !IntersectRect(&box, &box, &surface))
        return true;
    cairo_surface_flush(target);
    unsigned char* to = cairo_image_surface_get_data(target);
    const unsigned char* from = cairo_image_surface_get_data(slot->pixels);
    if (!to || !from)
        return false;
    int toStride = cairo_image_surface_get_stride(target);
    int fromStride = cairo_image_surface_get_stride(slot->pixels);
    for (int y = box.top; y < box.bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(to + ptrdiff_t(y) * toStride);
        // Shifted back by offsetX so that the target's x indexes both rows.
        auto* source =
            reinterpret_cast<const uint32_t*>(from + ptrdiff_t(y - offsetY) * fromStride) - offsetX;
        // Zero alpha marks a pixel the drawing left alone. Copying whole rows would wipe out the
        // target around the shape.
        for (int x = box.left; x < box.right; ++x)
            if (source[x] >> 24)
                row[x] = source[x];
    }
    cairo_surface_mark_dirty_rectangle(target, box.left, box.top, box.right - box.left,
                                       box.bottom - box.top);
    NoteDcDrawn(d, box);
    return true;
}

// Takes the caller's coordinates and returns null outside the clip or the surface. It has flushed
// by then, but a caller that writes through the pointer must mark the surface dirty itself.
uint32_t* PixelAt(GdiDc* dc, int x, int y) {
    int tx = x + dc->originX, ty = y + dc->originY;
    if (tx < dc->clip.left || tx >= dc->clip.right || ty < dc->clip.top || ty >= dc->clip.bottom)
        return nullptr;
    RECT bounds = ClampToSurface(dc->target, dc->clip);
    if (tx < bounds.left || tx >= bounds.right || ty < bounds.top || ty >= bounds.bottom)
        return nullptr;
    cairo_surface_flush(dc->target);
    uint8_t* data = cairo_image_surface_get_data(dc->target);
    int stride = cairo_image_surface_get_stride(dc->target);
    return reinterpret_cast<uint32_t*>(data + size_t(ty) * size_t(stride)) + tx;
}

// One bit of the edge argument, with the system colour indices for its lit and shaded sides.
struct EdgeColors {
    UINT flag;
    int topLeft;
    int bottomRight;
};
// Outer edge first, then inner, by the BDR_ bits of the edge.
const EdgeColors kOuterEdges[] = {{0x1, COLOR_3DLIGHT, COLOR_3DDKSHADOW},
                                  {0x2, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}};
const EdgeColors kInnerEdges[] = {{0x4, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
                                  {0x8, COLOR_3DDKSHADOW, COLOR_3DLIGHT}};

// Draws at most one ring, for the first table row whose bit is set, then shrinks r on the flagged
// sides. It shrinks even when no bit matched, so the inner ring sits one pixel in with or without
// an outer one.
void EdgeRing(GdiDc* dc, RECT& r, const EdgeColors* table, UINT edge, UINT flags) {
    for (int i = 0; i < 2; ++i) {
        if (!(edge & table[i].flag))
            continue;
        COLORREF tl = GetSysColor(table[i].topLeft);
        COLORREF br = GetSysColor(table[i].bottomRight);
        if (flags & BF_TOP)
            FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, tl);
        if (flags & BF_LEFT)
            FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, tl);
        // Bottom and right come after top and left, so the top right and bottom left corner pixels
        // take the second colour.
        if (flags & BF_BOTTOM)
            FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
        if (flags & BF_RIGHT)
            FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
        break;
    }
    if (flags & BF_TOP)
        ++r.top;
    if (flags & BF_LEFT)
        ++r.left;
    if (flags & BF_BOTTOM)
        --r.bottom;
    if (flags & BF_RIGHT)
        --r.right;
}

} // namespace
} // namespace kv::gdi

using namespace kv::gdi;

// A hollow brush paints nothing but still counts as success; 0 is returned only for a missing
// context, rectangle or brush.
int FillRect(HDC dc, const RECT* r, HBRUSH brush) {
    GdiDc* d = LiveDc(dc);
    GdiBrush* b = BrushOf(brush);
    if (!d || !r || !b)
        return 0;
    if (!b->hollow)
        FillSolid(d, *r, b->color);
    return 1;
}

int FrameRect(HDC dc, const RECT* r, HBRUSH brush) {
    GdiDc* d = LiveDc(dc);
    GdiBrush* b = BrushOf(brush);
    if (!d || !r || !b)
        return 0;
    if (b->hollow || r->right <= r->left || r->bottom <= r->top)
        return 1;
    // Four fills one pixel thick, whatever the size. They overlap at the corners, which does no
    // harm as the colour is the same.
    FillSolid(d, RECT{r->left, r->top, r->right, r->top + 1}, b->color);
    FillSolid(d, RECT{r->left, r->bottom - 1, r->right, r->bottom}, b->color);
    FillSolid(d, RECT{r->left, r->top, r->left + 1, r->bottom}, b->color);
    FillSolid(d, RECT{r->right - 1, r->top, r->right, r->bottom}, b->color);
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    GdiDc* d = LiveDc(dc);
    if (!d)
        return FALSE;
    RECT r = Normalized(left, top, right, bottom);
    if (!PenDraws(d)) {
        // Without an outline the interior reaches one pixel less.
        if (BrushFills(d))
            FillSolid(d, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, d->brush->color);
        return TRUE;
    }
    // The fill covers the whole rectangle and the outline is then drawn over its border.
    if (BrushFills(d))
        FillSolid(d, r, d->brush->color);
    // The corners are the last pixels inside the exclusive edges. For {0, 0, 10, 10} the top side
    // runs from 0 to 9, and moving its end on to 10 makes Segment include pixel 9.
    POINT corners[4] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    for (int i = 0; i < 4; ++i) {
        POINT a = corners[i], b = corners[(i + 1) % 4];
        // Each side up to and including the next corner.
        b.x += (b.x > a.x) - (b.x < a.x);
        b.y += (b.y > a.y) - (b.y < a.y);
        Segment(d, a, b);
    }
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    GdiDc* d = LiveDc(dc);
    if (!d)
        return FALSE;
    if (previous)
        *previous = d->position;
    d->position = POINT{x, y};
    return TRUE;
}

// The position moves even when the pen draws nothing. The end point is left out here, and a
// following LineTo begins with it.
BOOL LineTo(HDC dc, int x, int y) {
    GdiDc* d = LiveDc(dc);
    if (!d)
        return FALSE;
    POINT to{x, y};
    if (PenDraws(d))
        Segment(d, d->position, to);
    d->position = to;
    return TRUE;
}

// Neither reads nor moves the current position, unlike LineTo.
BOOL Polyline(HDC dc, const POINT* points, int count) {
    GdiDc* d = LiveDc(dc);
    if (!d || !points || count < 2)
        return FALSE;
    Outline(d, points, count, false);
    return TRUE;
}

// The check on count also guards Bounds and DrawPolygon, which read the first point
// unconditionally.
BOOL Polygon(HDC dc, const POINT* points, int count) {
    GdiDc* d = LiveDc(dc);
    if (!d || !points || count < 2)
        return FALSE;
    if (!PaintCachedPolygon(d, points, count))
        DrawPolygon(d, points, count);
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    GdiDc* d = LiveDc(dc);
    if (!d)
        return FALSE;
    RECT r = Normalized(left, top, right, bottom);
    // One less than the size, since the path runs through pixel centres: from 0 to 11, w is 10,
    // the centre is 5.5 and the curve spans 0.5 to 10.5, that is pixels 0 to 10.
    double w = r.right - r.left - 1, h = r.bottom - r.top - 1;
    if (w <= 0 || h <= 0)
        return TRUE;
    cairo_t* cr = BeginDraw(d);
    // The scaling turns a unit circle into the ellipse and must be undone before stroking, or the
    // pen's width would be stretched too. Cairo keeps the path across the restore.
    cairo_save(cr);
    cairo_translate(cr, r.left + 0.5 + w / 2, r.top + 0.5 + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979);
    cairo_restore(cr);
    if (BrushFills(d)) {
        SetSourceColor(cr, DrawColor(d, d->brush->color));
        cairo_fill_preserve(cr);
    }
    RECT touched = r;
    if (PenDraws(d)) {
        ApplyPen(cr, d, d->pen);
        cairo_stroke(cr);
        InflateRect(&touched, d->pen->width, d->pen->width); // the outline's outer half
    }
    // The path is still there if no stroke consumed it, and would otherwise join the next shape
    // drawn on this context.
    cairo_new_path(cr);
    EndDraw(d, touched);
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    GdiDc* d = LiveDc(dc);
    uint32_t* p = d ? PixelAt(d, x, y) : nullptr;
    if (!p)
        return CLR_INVALID;
    // Returns the colour really set, which on a context one bit deep may differ from the one asked
    // for.
    COLORREF set = DrawColor(d, color & 0xFFFFFF);
    *p = OpaquePixel(set);
    cairo_surface_mark_dirty(d->target);
    NoteDcDrawn(d, RECT{x + d->originX, y + d->originY, x + d->originX + 1, y + d->originY + 1});
    return set;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    GdiDc* d = LiveDc(dc);
    uint32_t* p = d ? PixelAt(d, x, y) : nullptr;
    return p ? ColorOfPixel(*p) : CLR_INVALID;
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
    GdiDc* d = LiveDc(dc);
    if (!d || !rect)
        return FALSE;
    // Works on a copy, which each ring narrows, so the middle fills only what the rings leave.
    // With all four sides flagged, {0, 0, 20, 20} ends as {2, 2, 18, 18}; the caller sees that
    // only with BF_ADJUST.
    RECT r = *rect;
    EdgeRing(d, r, kOuterEdges, edge, flags);
    EdgeRing(d, r, kInnerEdges, edge, flags);
    if (flags & BF_MIDDLE)
        FillSolid(d, r, GetSysColor(COLOR_BTNFACE));
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* r) {
    GdiDc* d = LiveDc(dc);
    if (!d || !r || r->right <= r->left || r->bottom <= r->top)
        return FALSE;
    // Every other pixel of the frame inverted, so drawing twice restores it.
    auto invert = [d](int x, int y) {
        // Inverts the three colour bytes and keeps the pixel opaque. Pixels outside the clip are
        // skipped.
        if (uint32_t* p = PixelAt(d, x, y))
            *p = 0xFF000000u | (~*p & 0xFFFFFFu);
    };
    for (int y = r->top; y < r->bottom; ++y) {
        bool edgeRow = y == r->top || y == r->bottom - 1;
        // The top and bottom rows are walked pixel by pixel; rows between them jump from the left
        // column straight to the right one.
        for (int x = r->left; x < r->right; x += edgeRow ? 1 : r->right - 1 - r->left) {
            // Counted from the rectangle's own corner, so the pattern depends on where the
            // rectangle starts: only the same rectangle undoes it.
            if ((x - r->left + y - r->top) % 2 == 0)
                invert(x, y);
            // In a rectangle one pixel wide the jump between columns is 0, and without this the
            // loop would not end.
            if (r->right - 1 == r->left)
                break;
        }
    }
    cairo_surface_mark_dirty(d->target);
    NoteDcDrawn(d, RECT{r->left + d->originX, r->top + d->originY, r->right + d->originX,
                        r->bottom + d->originY});
    return TRUE;
}
