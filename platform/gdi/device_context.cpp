// Device contexts: of a window's client area, of a whole window, of the
// screen, and memory contexts drawing into a selected bitmap.
#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "platform/gdi/gdi_state.h"

namespace kv::gdi {

namespace {

// The live set behind the handles: NewDc adds a record, FreeDc takes it out, and LiveDc accepts a
// handle only while its address is in here.
std::unordered_set<GdiDc*>& Dcs() {
    // Never destroyed, so that what lives to the end stays reachable.
    static std::unordered_set<GdiDc*>* dcs = new std::unordered_set<GdiDc*>;
    return *dcs;
}

// nullptr when the memory for the context cannot be had.
GdiDc* NewDc(DcKind kind) {
    auto* dc = new (std::nothrow) GdiDc{};
    // A failed allocation and a failed insert share this exit; deleting a null pointer does
    // nothing, so both cases need no separate handling.
    if (!dc || !Grown([&] { Dcs().insert(dc); })) {
        delete dc;
        return nullptr;
    }
    dc->kind = kind;
    dc->brush = StockBrush(WHITE_BRUSH);
    dc->pen = StockPen(BLACK_PEN);
    dc->font = StockFont();
    // These three holds are balanced by the releases in FreeDc, so an object selected here counts
    // as in use as long as the context lives.
    Hold(dc->brush);
    Hold(dc->pen);
    Hold(dc->font);
    return dc;
}

void FreeDc(GdiDc* dc) {
    Dcs().erase(dc);
    // The Cairo context keeps its own reference on the target, so it has to go as well before the
    // surface can be freed.
    DropDcCairo(dc);
    if (dc->target)
        cairo_surface_destroy(dc->target);
    Release(dc->brush);
    Release(dc->pen);
    Release(dc->font);
    Release(dc->bitmap);
    delete dc;
}

RECT Intersect(RECT a, RECT b) {
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    // Rectangles that do not meet give an empty result instead of a negative size: 0..10 against
    // 20..30 gives left 20, right 10, and right is raised to 20.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

HDC ScreenDc() {
    cairo_surface_t* screen = ScreenSurface();
    GdiDc* dc = screen ? NewDc(DcKind::Screen) : nullptr;
    if (!dc)
        return nullptr;
    dc->target = cairo_surface_reference(screen);
    dc->clip = RECT{0, 0, ScreenWidth(), ScreenHeight()};
    return reinterpret_cast<HDC>(dc);
}

HDC WindowDc(HWND hwnd, bool clientOnly) {
    if (!hwnd || hwnd == GetDesktopWindow())
        return ScreenDc();
    RECT window{};
    if (!IsWindow(hwnd) || !GetWindowRect(hwnd, &window))
        return nullptr;
    // WindowSurface hands over a new reference. The context takes it and FreeDc drops it, so the
    // failure path below must drop it itself.
    cairo_surface_t* surface = WindowSurface(hwnd);
    if (!surface)
        return nullptr;
    GdiDc* dc = NewDc(DcKind::Window);
    if (!dc) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    dc->hwnd = hwnd;
    dc->target = surface;
    RECT bounds{0, 0, cairo_image_surface_get_width(surface),
                cairo_image_surface_get_height(surface)};
    if (clientOnly) {
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        RECT client{};
        GetClientRect(hwnd, &client);
        // The surface covers the whole window, so the client area starts at an offset: a window at
        // 100,50 with its client corner at screen 104,73 gives origin 4,23, and a 200 by 100
        // client area gives the clip 4,23 to 204,123.
        dc->originX = origin.x - window.left;
        dc->originY = origin.y - window.top;
        dc->clip = Intersect(bounds, RECT{dc->originX, dc->originY, dc->originX + client.right,
                                          dc->originY + client.bottom});
    } else {
        dc->clip = bounds;
    }
    return reinterpret_cast<HDC>(dc);
}

} // namespace

GdiDc* LiveDc(HDC dc) {
    auto* d = reinterpret_cast<GdiDc*>(dc);
    // The address is looked up before anything reads through it, so a stale or made-up handle
    // yields nullptr.
    return d && Dcs().count(d) ? d : nullptr;
}

int LiveDcCount() {
    return int(Dcs().size());
}

int DcDepth(const GdiDc* dc) {
    return dc->kind == DcKind::Memory && dc->bitmap ? dc->bitmap->bitsPerPixel : 32;
}

void DropDcCairo(GdiDc* dc) {
    if (dc->cairo) {
        cairo_destroy(dc->cairo);
        dc->cairo = nullptr;
    }
    dc->textRun = TextRun{};
}

namespace {

// Keeps monochrome bitmaps black and white where drawn; marks a window's or
// the screen's pixels changed.
void Drawn(GdiDc* dc, const RECT& touched) {
    RECT r{touched.left + dc->originX, touched.top + dc->originY, touched.right + dc->originX,
           touched.bottom + dc->originY};
    if (DcDepth(dc) == 1)
        QuantizeMono(dc->target, Intersect(r, dc->clip));
    NoteDcDrawn(dc, r);
}

// Ends a run of texts: the context's state as before its first text.
void EndTextRun(GdiDc* dc) {
    if (dc->textRun.open)
        cairo_restore(dc->cairo);
    dc->textRun = TextRun{};
}

bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

long long Size(const RECT& r) {
    return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

// Whether the context's clip is its whole target, which bounds any drawing
// by itself.
bool ClipIsWholeTarget(const GdiDc* dc) {
    const RECT& c = dc->clip;
    return c.left == 0 && c.top == 0 && c.right == cairo_image_surface_get_width(dc->target) &&
           c.bottom == cairo_image_surface_get_height(dc->target);
}

cairo_t* Begin(GdiDc* dc, bool clipped) {
    if (!dc->cairo)
        dc->cairo = cairo_create(dc->target);
    EndTextRun(dc);
    cairo_t* cr = dc->cairo;
    cairo_save(cr);
    if (clipped && !ClipIsWholeTarget(dc)) {
        cairo_rectangle(cr, dc->clip.left, dc->clip.top, dc->clip.right - dc->clip.left,
                        dc->clip.bottom - dc->clip.top);
        cairo_clip(cr);
    } else if (clipped) {
        cairo_new_path(cr); // as the clip would leave it: no path left by a text before
    }
    cairo_translate(cr, dc->originX, dc->originY);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    return cr;
}

// A text whose reach crosses its clip by a few pixels at most is drawn
// unclipped, the pixels of that margin kept before and put back after: the
// pixels within a clip of whole pixels are drawn as without it, and this
// costs less than Cairo's clip. One text is drawn at a time.
struct KeptEdges {
    static constexpr int kMargin = 2;    // pixels beyond the clip, each side
    static constexpr int kPixels = 2048; // of all the strips
    RECT strips[4];                      // target pixels
    int count = 0;
    uint32_t pixels[kPixels];
};

KeptEdges& Edges() {
    static KeptEdges edges;
    return edges;
}

// Keeps the pixels of reach (target pixels) outside clip (logical) when they
// are a margin of kMargin at most on a 32-bit image target; false otherwise.
bool KeepEdges(GdiDc* dc, const RECT& reach, const RECT& clip) {
    cairo_surface_t* target = dc->target;
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    RECT c{clip.left + dc->originX, clip.top + dc->originY, clip.right + dc->originX,
           clip.bottom + dc->originY};
    RECT r = Intersect(reach, RECT{0, 0, cairo_image_surface_get_width(target),
                                   cairo_image_surface_get_height(target)});
    const int m = KeptEdges::kMargin;
    if (c.left - r.left > m || c.top - r.top > m || r.right - c.right > m ||
        r.bottom - c.bottom > m || c.right <= c.left || c.bottom <= c.top)
        return false;
    KeptEdges& e = Edges();
    e.count = 0;
    RECT strips[4] = {{r.left, r.top, r.right, c.top},
                      {r.left, c.bottom, r.right, r.bottom},
                      {r.left, r.top, c.left, r.bottom},
                      {c.right, r.top, r.right, r.bottom}};
    int pixels = 0;
    for (RECT strip : strips) {
        strip = Intersect(strip, r);
        if (strip.right > strip.left && strip.bottom > strip.top) {
            e.strips[e.count++] = strip;
            pixels += (strip.right - strip.left) * (strip.bottom - strip.top);
        }
    }
    if (pixels > KeptEdges::kPixels)
        return false;
    cairo_surface_flush(target);
    const unsigned char* data = cairo_image_surface_get_data(target);
    if (!data)
        return false;
    int stride = cairo_image_surface_get_stride(target);
    uint32_t* to = e.pixels;
    for (int i = 0; i < e.count; ++i) {
        const RECT& s = e.strips[i];
        for (int y = s.top; y < s.bottom; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride);
            to = std::copy(row + s.left, row + s.right, to);
        }
    }
    return true;
}

void RestoreEdges(GdiDc* dc) {
    cairo_surface_t* target = dc->target;
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    int stride = cairo_image_surface_get_stride(target);
    KeptEdges& e = Edges();
    const uint32_t* from = e.pixels;
    for (int i = 0; i < e.count; ++i) {
        const RECT& s = e.strips[i];
        int width = s.right - s.left;
        for (int y = s.top; y < s.bottom; ++y, from += width)
            std::copy(from, from + width,
                      reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride) + s.left);
        cairo_surface_mark_dirty_rectangle(target, s.left, s.top, width, s.bottom - s.top);
    }
    e.count = 0;
}

} // namespace

cairo_t* BeginDraw(GdiDc* dc) {
    return Begin(dc, true);
}

cairo_t* BeginText(GdiDc* dc, const RECT& reach, const RECT* clip, COLORREF color,
                   cairo_scaled_font_t* font) {
    TextRun& run = dc->textRun;
    if (!run.open) {
        cairo_t* cr = Begin(dc, false);
        run.open = true;
        run.color = color;
        SetSourceColor(cr, color);
    } else if (run.color != color) {
        run.color = color;
        SetSourceColor(dc->cairo, color);
    }
    cairo_t* cr = dc->cairo;
    if (font && run.font != font) {
        // The font's face, matrix and options; the context makes its own
        // font of them (with the target's options) at once, as Pango's
        // drawing would within each of its runs.
        cairo_set_scaled_font(cr, font);
        cairo_get_scaled_font(cr);
        run.font = font;
    }
    RECT r{reach.left + dc->originX, reach.top + dc->originY, reach.right + dc->originX,
           reach.bottom + dc->originY};
    const RECT& c = dc->clip;
    bool bounded =
        (r.left >= c.left && r.top >= c.top && r.right <= c.right && r.bottom <= c.bottom) ||
        ClipIsWholeTarget(dc);
    run.kept = bounded && clip && KeepEdges(dc, r, *clip);
    run.clipped = !bounded || (clip && !run.kept);
    if (run.clipped) {
        cairo_save(cr);
        if (!bounded) {
            cairo_rectangle(cr, c.left - dc->originX, c.top - dc->originY, c.right - c.left,
                            c.bottom - c.top);
            cairo_clip(cr);
        }
        if (clip && !run.kept) {
            cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left,
                            clip->bottom - clip->top);
            cairo_clip(cr);
        }
    }
    return cr;
}

void EndText(GdiDc* dc, const RECT& touched) {
    if (dc->textRun.clipped)
        cairo_restore(dc->cairo);
    if (dc->textRun.kept)
        RestoreEdges(dc);
    dc->textRun.clipped = false;
    dc->textRun.kept = false;
    Drawn(dc, touched);
}

void NoteDcDrawn(GdiDc* dc, const RECT& area) {
    if (dc->kind == DcKind::Memory)
        return;
    RECT r = Intersect(area, dc->clip);
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    unsigned now = CompositionCount();
    if (dc->notedAt != now) {
        for (RECT& n : dc->noted)
            n = RECT{};
        dc->notedAt = now;
        RECT window{};
        dc->shown = dc->kind == DcKind::Screen ||
                    (IsWindowVisible(dc->hwnd) && GetWindowRect(dc->hwnd, &window));
        dc->onScreen = POINT{window.left, window.top};
    }
    for (const RECT& n : dc->noted)
        if (Contains(n, r))
            return;
    if (dc->shown)
        DamageScreen(RECT{r.left + dc->onScreen.x, r.top + dc->onScreen.y, r.right + dc->onScreen.x,
                          r.bottom + dc->onScreen.y});
    // Kept: r joined to an area it continues exactly (a column of rows, a
    // row of cells), or in place of the areas it holds, else of the smallest.
    RECT* slot = nullptr;
    for (RECT& n : dc->noted) {
        bool column =
            n.left == r.left && n.right == r.right && r.top <= n.bottom && n.top <= r.bottom;
        bool row = n.top == r.top && n.bottom == r.bottom && r.left <= n.right && n.left <= r.right;
        if (column || row) {
            UnionRect(&n, &n, &r);
            return;
        }
        if (Contains(r, n))
            n = RECT{};
        if (!slot || Size(n) < Size(*slot))
            slot = &n;
    }
    if (Size(r) > Size(*slot))
        *slot = r;
}

void EndDraw(GdiDc* dc, const RECT& touched) {
    cairo_restore(dc->cairo);
    Drawn(dc, touched);
}

} // namespace kv::gdi

using namespace kv::gdi;

HDC GetDC(HWND hwnd) {
    return WindowDc(hwnd, true);
}

HDC GetWindowDC(HWND hwnd) {
    return WindowDc(hwnd, false);
}

int ReleaseDC(HWND, HDC dc) {
    GdiDc* d = LiveDc(dc);
    // Memory contexts are refused here and go through DeleteDC, which takes a live context of any
    // kind.
    if (!d || d->kind == DcKind::Memory)
        return 0;
    FreeDc(d);
    return 1;
}

HDC CreateCompatibleDC(HDC dc) {
    // Null is allowed, but a handle that is not live fails. The given context has no other
    // influence on the result.
    if (dc && !LiveDc(dc))
        return nullptr;
    GdiBitmap* initial = StockMonoBitmap();
    GdiDc* memory = initial ? NewDc(DcKind::Memory) : nullptr;
    if (!memory)
        return nullptr;
    memory->bitmap = initial;
    Hold(memory->bitmap);
    memory->target = cairo_surface_reference(memory->bitmap->surface);
    // The clip matches the one-pixel monochrome bitmap a new memory context starts with.
    memory->clip = RECT{0, 0, 1, 1};
    return reinterpret_cast<HDC>(memory);
}

BOOL DeleteDC(HDC dc) {
    GdiDc* d = LiveDc(dc);
    if (!d)
        return FALSE;
    FreeDc(d);
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    GdiDc* d = LiveDc(dc);
    if (!d)
        return CLR_INVALID;
    COLORREF old = d->textColor;
    // The top byte is cleared, so a colour stored here cannot be mistaken for CLR_INVALID when it
    // is returned as the old one.
    d->textColor = color & 0xFFFFFF;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    GdiDc* d = LiveDc(dc);
    if (!d)
        return CLR_INVALID;
    COLORREF old = d->bkColor;
    d->bkColor = color & 0xFFFFFF;
    return old;
}

int SetBkMode(HDC dc, int mode) {
    GdiDc* d = LiveDc(dc);
    if (!d || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int old = d->bkMode;
    d->bkMode = mode;
    return old;
}

int GetDeviceCaps(HDC dc, int index) {
    if (!LiveDc(dc))
        return 0;
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return ScreenDpi();
    case HORZRES: return ScreenWidth();
    case VERTRES: return ScreenHeight();
    case BITSPIXEL: return 32;
    default: return 0;
    }
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    GdiDc* d = LiveDc(dc);
    if (!d || width <= 0 || height <= 0)
        return nullptr;
    return NewBitmap(width, height, DcDepth(d));
}

// Selection into a context: a bitmap into one memory context at a time.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
    GdiDc* d = LiveDc(dc);
    GdiObject* object = LiveObject(handle);
    if (!d || !object)
        return nullptr;
    GdiObject* previous = nullptr;
    switch (object->kind) {
    case ObjectKind::Bitmap: {
        auto* bitmap = static_cast<GdiBitmap*>(object);
        if (d->kind != DcKind::Memory)
            return nullptr;
        if (!bitmap->stock && bitmap->selections > 0 && bitmap != d->bitmap)
            return nullptr; // a bitmap is selected into one context at a time
        previous = d->bitmap;
        DropDcCairo(d);
        cairo_surface_destroy(d->target);
        d->bitmap = bitmap;
        d->target = cairo_surface_reference(bitmap->surface);
        d->clip = RECT{0, 0, bitmap->width, bitmap->height};
        break;
    }
    case ObjectKind::Brush:
        previous = d->brush;
        d->brush = static_cast<GdiBrush*>(object);
        break;
    case ObjectKind::Pen:
        previous = d->pen;
        d->pen = static_cast<GdiPen*>(object);
        break;
    case ObjectKind::Font:
        previous = d->font;
        d->font = static_cast<GdiFont*>(object);
        break;
    }
    if (previous == object)
        return previous;
    Hold(object);
    // The previous object may be freed here if it was deleted while selected;
    // its address is still a fine answer, but it is no longer a live handle.
    Release(previous);
    return previous;
}
