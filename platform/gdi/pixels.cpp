// Pixel helpers shared by the drawing files: colours, surfaces and the
// black-and-white rule of monochrome bitmaps.
#include <cstring>

#include "platform/gdi/gdi_state.h"

namespace kv::gdi {

// Turns cairo's premultiplied ARGB32 pixels into plain colours, and creates and copies the image
// surfaces that hold them. One brightness rule, IsLight, serves single colours and the areas that
// QuantizeMono reduces in place, where clamping the rectangle first keeps the raw row access in
// bounds. New and copied surfaces belong to the caller; null means the surface could not be made.
COLORREF ColorOfPixel(uint32_t pixel) {
    uint32_t a = pixel >> 24;
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    if (a == 0)
        return RGB(0, 0, 0);
    if (a != 255) {
        // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
    }
    // A channel larger than its alpha would overflow a byte: 200 at alpha 128 comes out as 398.
    return RGB(r > 255 ? 255 : r, g > 255 ? 255 : g, b > 255 ? 255 : b);
}

bool IsLight(COLORREF c) {
    // The mean channel must reach 128: RGB(255, 128, 0) sums to 383 and is dark, RGB(255, 129, 0)
    // is light.
    return unsigned(GetRValue(c)) + GetGValue(c) + GetBValue(c) >= 3 * 128;
}

COLORREF MonoColor(COLORREF c) {
    return IsLight(c) ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

void SetSourceColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

RECT ClampToSurface(cairo_surface_t* surface, RECT r) {
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    if (r.left < 0)
        r.left = 0;
    if (r.top < 0)
        r.top = 0;
    if (r.right > w)
        r.right = w;
    if (r.bottom > h)
        r.bottom = h;
    // An area wholly outside collapses to zero size: 50 to 60 on a width of 40 ends as 50 to 50.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

void QuantizeMono(cairo_surface_t* surface, RECT r) {
    r = ClampToSurface(surface, r);
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = r.top; y < r.bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = r.left; x < r.right; ++x) {
            uint32_t pixel = row[x];
            uint32_t alpha = pixel >> 24;
            // Opaque pixels need no unpremultiplying.
            bool light =
                alpha == 255
                    ? ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) >= 3 * 128
                    : alpha >= 128 && IsLight(ColorOfPixel(pixel));
            // The result is opaque either way: 0x80808080 is full white at alpha 128 and turns
            // white, 0x7F7F7F7F falls below half alpha and turns black.
            row[x] = light ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    cairo_surface_mark_dirty(surface);
}

cairo_surface_t* NewSurface(int width, int height) {
    // Negative sizes count as zero; the room is checked at four bytes per pixel before cairo
    // allocates.
    if (!kv::crt::RoomToGrow(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, width > 0 ? width : 0, height > 0 ? height : 0);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Cairo reports failure through an error surface, not null, so it is turned into null here
        // for the callers.
        cairo_surface_destroy(surface); // out of memory
        kv::crt::NoteOutOfMemory();
        return nullptr;
    }
    return surface;
}

cairo_surface_t* CopySurface(cairo_surface_t* surface) {
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    cairo_surface_t* copy = NewSurface(w, h);
    if (!copy)
        return nullptr;
    cairo_surface_flush(surface);
    const uint8_t* from = cairo_image_surface_get_data(surface);
    uint8_t* to = cairo_image_surface_get_data(copy);
    if (from == nullptr || to == nullptr ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        // Cairo converts other formats itself; SOURCE carries the alpha over instead of blending.
        cairo_t* cr = cairo_create(copy);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        return copy;
    }
    // Row by row: the two strides may differ.
    int fromStride = cairo_image_surface_get_stride(surface);
    int toStride = cairo_image_surface_get_stride(copy);
    for (int y = 0; y < h; ++y)
        std::memcpy(to + size_t(y) * size_t(toStride), from + size_t(y) * size_t(fromStride),
                    size_t(w) * 4);
    cairo_surface_mark_dirty(copy);
    return copy;
}

} // namespace kv::gdi
