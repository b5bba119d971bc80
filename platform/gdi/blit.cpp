// Block transfers: BitBlt and StretchBlt with ternary raster operations,
// and TransparentImage. Between depths the device's rules hold: towards a
// monochrome target, source pixels of the source context's background
// colour become white and all others black; from a monochrome source, black
// becomes the target context's text colour and white its background colour.
#include "platform/gdi/gdi_state.h"

namespace kv::gdi {
namespace {

// Copies a rectangle of pixels between surfaces, scaling, mirroring and combining colours on the
// way. The public calls resolve their handles into a source and a request, and one shared routine
// does the transfer. It clips the target area, then for each target pixel finds the source pixel,
// converts it between depths and applies the raster operation. Pixels are changed directly in the
// cairo surface's memory, so the surface is flushed before and marked dirty after.
struct BlitSource {
    cairo_surface_t* surface = nullptr;
    int depth = 32;
    int originX = 0;
    int originY = 0;
    // Colour→monochrome: pixels of this colour become white. A bitmap given
    // by handle has no context and so no background colour: all its pixels
    // become black.
    bool hasBackground = false;
    COLORREF background = 0;
};

bool UsesSource(DWORD rop) {
    // Bits 16 to 23 are the truth table, and entries two apart differ only in the source bit. If
    // each such pair is equal, the source has no effect: 0xCC (SRCCOPY) uses it, 0xF0 (PATCOPY)
    // does not.
    return ((rop >> 2) ^ rop) & 0x330000;
}
bool UsesPattern(DWORD rop) {
    // The same test for entries four apart, which differ only in the pattern bit.
    return ((rop >> 4) ^ rop) & 0x0F0000;
}

// Evaluates the raster operation's truth table bit by bit over 24-bit colours.
uint32_t ApplyRop(uint8_t table, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t result = 0;
    // Each set table bit adds the colour bits where pattern, source and target match its index.
    // For 0xCC these are indexes 2, 3, 6 and 7, which together give exactly s.
    for (int index = 0; index < 8; ++index) {
        if (!((table >> index) & 1))
            continue;
        uint32_t term = (index & 4) ? p : ~p;
        term &= (index & 2) ? s : ~s;
        term &= (index & 1) ? d : ~d;
        result |= term;
    }
    return result & 0xFFFFFF;
}

uint32_t Rgb24(COLORREF c) {
    // A COLORREF keeps red in its low byte, the pixels keep it in the high one: 0x0000FF becomes
    // 0xFF0000.
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}
COLORREF FromRgb24(uint32_t v) {
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

bool SourceOf(HGDIOBJ handle, BlitSource& out) {
    if (GdiDc* dc = LiveDc(static_cast<HDC>(handle))) {
        out.surface = dc->target;
        out.depth = DcDepth(dc);
        out.originX = dc->originX;
        out.originY = dc->originY;
        out.hasBackground = true;
        out.background = dc->bkColor;
        return true;
    }
    if (GdiBitmap* bitmap = LiveBitmap(handle)) {
        out.surface = bitmap->surface;
        out.depth = bitmap->bitsPerPixel;
        return true;
    }
    return false;
}

struct BlitRequest {
    // The callers fill this by position, so the order of the fields must match their initializer
    // lists.
    int x, y, width, height;
    int sx, sy, sw, sh;
    DWORD rop = SRCCOPY;
    bool skipColor = false;
    COLORREF transparent = 0;
};

// A negative width or height runs that side the other way: the picture is mirrored.
bool Normalize(int& at, int& extent) {
    if (extent >= 0)
        return false;
    // Position 10 with extent -4 becomes position 6 with extent 4.
    at += extent;
    extent = -extent;
    return true;
}

BOOL Transfer(GdiDc* dst, const BlitSource* src, BlitRequest q) {
    // Mirrored only when one of the two sides is negative; two reversals cancel out. Both calls
    // also have to run because they normalize q in place.
    bool flipX = Normalize(q.x, q.width) != Normalize(q.sx, q.sw);
    bool flipY = Normalize(q.y, q.height) != Normalize(q.sy, q.sh);
    if (q.width == 0 || q.height == 0)
        return TRUE;
    bool usesSource = UsesSource(q.rop) || q.skipColor;
    if (usesSource && (!src || q.sw <= 0 || q.sh <= 0))
        return FALSE;
    int dstDepth = DcDepth(dst);
    // In surface coordinates, like the clip. Only the loop bounds are clipped; the mapping below
    // still uses the full rectangle, so clipping does not shift or rescale the picture.
    RECT area{q.x + dst->originX, q.y + dst->originY, q.x + dst->originX + q.width,
              q.y + dst->originY + q.height};
    IntersectRect(&area, &area, &dst->clip);
    area = ClampToSurface(dst->target, area);
    if (area.right <= area.left || area.bottom <= area.top)
        return TRUE;

    // Without a brush the pattern counts as black.
    uint32_t pattern = 0;
    if (UsesPattern(q.rop) && dst->brush)
        pattern = Rgb24(dstDepth == 1 ? MonoColor(dst->brush->color) : dst->brush->color);
    auto table = uint8_t(q.rop >> 16);

    cairo_surface_flush(dst->target);
    uint8_t* dstData = cairo_image_surface_get_data(dst->target);
    int dstStride = cairo_image_surface_get_stride(dst->target);
    uint8_t* srcData = nullptr;
    int srcStride = 0, srcW = 0, srcH = 0;
    if (usesSource) {
        cairo_surface_flush(src->surface);
        srcData = cairo_image_surface_get_data(src->surface);
        srcStride = cairo_image_surface_get_stride(src->surface);
        srcW = cairo_image_surface_get_width(src->surface);
        srcH = cairo_image_surface_get_height(src->surface);
    }
    // With equal depths and a plain copy, pixels move unchanged with their top byte; the other
    // path always writes 0xFF there.
    bool rawCopy = q.rop == SRCCOPY && !q.skipColor && src && src->depth == dstDepth;

    for (int ty = area.top; ty < area.bottom; ++ty) {
        auto* row = reinterpret_cast<uint32_t*>(dstData + size_t(ty) * size_t(dstStride));
        int j = ty - dst->originY - q.y;
        if (flipY)
            j = q.height - 1 - j;
        // Scaling picks the nearest lower source row: 2 rows stretched to 4 are read as 0, 0, 1,
        // 1. The product is 64 bits wide so that large sizes do not overflow.
        int py = usesSource ? q.sy + int(int64_t(j) * q.sh / q.height) + src->originY : 0;
        // Target pixels whose source lies outside the source surface keep their colour.
        if (usesSource && (py < 0 || py >= srcH))
            continue;
        const uint32_t* srcRow =
            usesSource ? reinterpret_cast<const uint32_t*>(srcData + size_t(py) * size_t(srcStride))
                       : nullptr;
        for (int tx = area.left; tx < area.right; ++tx) {
            uint32_t s = 0;
            if (usesSource) {
                int i = tx - dst->originX - q.x;
                if (flipX)
                    i = q.width - 1 - i;
                int px = q.sx + int(int64_t(i) * q.sw / q.width) + src->originX;
                if (px < 0 || px >= srcW)
                    continue;
                uint32_t raw = srcRow[px];
                if (rawCopy) {
                    row[tx] = raw;
                    continue;
                }
                COLORREF color = ColorOfPixel(raw);
                // Compared before the depth conversion, so the transparent colour is one of the
                // source's own colours.
                if (q.skipColor && color == (q.transparent & 0xFFFFFF))
                    continue;
                if (dstDepth == 1 && src->depth != 1)
                    color = src->hasBackground && color == src->background ? RGB(255, 255, 255)
                                                                           : RGB(0, 0, 0);
                else if (dstDepth != 1 && src->depth == 1)
                    color = IsLight(color) ? dst->bkColor : dst->textColor;
                s = Rgb24(color);
            }
            uint32_t d = row[tx] & 0xFFFFFF;
            row[tx] = 0xFF000000u | Rgb24(FromRgb24(ApplyRop(table, pattern, s, d)));
        }
    }
    cairo_surface_mark_dirty(dst->target);
    if (rawCopy)
        NoteTranslucentCopy(dst);
    // A raster operation can still leave other colours on a monochrome target, so the touched area
    // is quantized after drawing.
    if (dstDepth == 1)
        QuantizeMono(dst->target, area);
    if (dst->kind != DcKind::Memory)
        NoteDrawn(dst, area);
    return TRUE;
}

} // namespace
} // namespace kv::gdi

using namespace kv::gdi;

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw,
                int sh, DWORD rop) {
    GdiDc* d = LiveDc(dst);
    if (!d)
        return FALSE;
    BlitSource source;
    // The source may be null or unusable as long as the operation ignores it, as with PATCOPY.
    bool haveSource = src && SourceOf(src, source);
    if (UsesSource(rop) && !haveSource)
        return FALSE;
    BlitRequest q{x, y, width, height, sx, sy, sw, sh, rop};
    return Transfer(d, haveSource ? &source : nullptr, q);
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
    return StretchBlt(dst, x, y, width, height, src, sx, sy, width, height, rop);
}

BOOL TransparentImage(HDC dst, int x, int y, int width, int height, HGDIOBJ src, int sx, int sy,
                      int sw, int sh, COLORREF transparent) {
    GdiDc* d = LiveDc(dst);
    BlitSource source;
    if (!d || !SourceOf(src, source))
        return FALSE;
    // The source may be a context or a bare bitmap. Setting skipColor rules out the raw copy, so
    // each pixel is compared with the transparent colour.
    BlitRequest q{x, y, width, height, sx, sy, sw, sh, SRCCOPY, true, transparent};
    return Transfer(d, &source, q);
}
