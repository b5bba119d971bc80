// Bitmaps from decoded pixels and pixels back out of bitmaps.
#include "platform/gdi/gdi_state.h"
#include "win32/internal/gdi_bridge.h"

namespace kv::gdi {

cairo_surface_t* SurfaceOfPixmap(const Pixmap& image) {
    cairo_surface_t* surface = NewSurface(image.width, image.height);
    if (!surface)
        return nullptr;
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        const uint32_t* in = &image.pixels[size_t(y) * size_t(image.width)];
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = in[x];
            uint32_t a = p >> 24;
            if (a - 1u >= 254u) { // opaque as it is, or wholly transparent
                row[x] = a ? p : 0;
                continue;
            }
            uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                     b = (p & 0xFF) * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

Pixmap PixmapOfSurface(cairo_surface_t* surface) {
    Pixmap out;
    out.width = cairo_image_surface_get_width(surface);
    out.height = cairo_image_surface_get_height(surface);
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < out.width; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            if (a == 255) {
                out.at(x, y) = p;
                continue;
            }
            COLORREF c = ColorOfPixel(p);
            out.at(x, y) = a == 0 ? 0u : (a << 24) | (OpaquePixel(c) & 0xFFFFFF);
        }
    }
    return out;
}

HBITMAP BitmapFromPixmap(const Pixmap& image, int bitsPerPixel) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < size_t(image.width) * size_t(image.height))
        return nullptr;
    GdiBitmap* bitmap = NewBitmap(image.width, image.height, bitsPerPixel);
    if (!bitmap)
        return nullptr;
    cairo_surface_t* pixels = SurfaceOfPixmap(image);
    if (!pixels) {
        DeleteObject(bitmap);
        return nullptr;
    }
    cairo_t* cr = cairo_create(bitmap->surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, pixels, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(pixels);
    if (bitmap->bitsPerPixel == 1)
        QuantizeMono(bitmap->surface, RECT{0, 0, image.width, image.height});
    return bitmap;
}

Pixmap PixmapOfBitmap(HBITMAP bitmap) {
    GdiBitmap* b = LiveBitmap(bitmap);
    return b ? PixmapOfSurface(b->surface) : Pixmap{};
}

} // namespace kv::gdi
