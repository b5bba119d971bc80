// Bitmaps from decoded pixels and pixels back out of bitmaps.
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_state.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/memory_reserve.h"

namespace kv::gdi {

namespace {

// count straight pixels premultiplied where they lie. Most pictures are
// opaque or wholly transparent pixel by pixel: those are only cleared where
// transparent, in the one pass that tells them apart.
void Premultiply(uint32_t* pixels, size_t count) {
    // Set once any pixel has an alpha between 1 and 254, the only ones that need multiplying.
    uint32_t partial = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = pixels[i];
        // One unsigned comparison tests both ends: alpha 0 wraps to a huge value and 255 gives
        // 254, so both fail, while 1 to 254 give 0 to 253 and pass.
        partial |= uint32_t((p >> 24) - 1u < 254u);
        pixels[i] = p >> 24 ? p : 0;
    }
    if (partial == 0)
        return;
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = pixels[i];
        uint32_t a = p >> 24;
        if (a - 1u >= 254u) // opaque as it is, or wholly transparent
            continue;
        // Division truncates: red 200 at alpha 128 gives 25600 / 255 = 100. No channel can exceed
        // alpha, as premultiplied pixels require.
        uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                 b = (p & 0xFF) * a / 255;
        pixels[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

} // namespace

// Cairo identifies user data by the key's address, so its contents do not matter.
const cairo_user_data_key_t kKeptPixelsKey{};

// Copies the pixels and leaves the image as it was; the caller owns the surface.
cairo_surface_t* SurfaceOfPixmap(const Pixmap& image) {
    cairo_surface_t* surface = NewSurface(image.width, image.height);
    if (!surface)
        return nullptr;
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        // Rows are placed by the surface's stride, which may be wider than the image's row.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        std::memcpy(row, &image.pixels[size_t(y) * size_t(image.width)],
                    size_t(image.width) * sizeof(uint32_t));
        // Skipping this also skips clearing, so colour left in a transparent pixel of a flagged
        // image would reach the surface.
        if (!image.opaqueOrClear)
            Premultiply(row, size_t(image.width));
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Takes over the image's buffer instead of copying it. The image must not be used afterwards, even
// on failure, since its pixels may already be premultiplied.
cairo_surface_t* SurfaceOfPixmap(Pixmap&& image) {
    size_t count = size_t(image.width) * size_t(image.height);
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != count)
        return SurfaceOfPixmap(static_cast<const Pixmap&>(image));
    // Premultiplied where they lie; the surface then keeps them.
    if (!image.opaqueOrClear)
        Premultiply(image.pixels.data(), count);
    // Moved to the heap because the surface only points at the pixels and outlives this call.
    auto* pixels = new (std::nothrow) KeptPixels{std::move(image.pixels)};
    if (!pixels) {
        kv::crt::NoteOutOfMemory();
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels->pixels.data()), CAIRO_FORMAT_ARGB32, image.width,
        image.height, image.width * 4);
    // The surface frees the pixels only once the user data is attached. If either step fails, they
    // are deleted here, after the surface that points at them.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kKeptPixelsKey, pixels, [](void* kept) {
            delete static_cast<KeptPixels*>(kept);
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        delete pixels;
        kv::crt::NoteOutOfMemory();
        return nullptr;
    }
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
            // At full alpha the straight and premultiplied forms are equal, so the pixel is copied
            // unchanged.
            if (a == 255) {
                out.at(x, y) = p;
                continue;
            }
            COLORREF c = ColorOfPixel(p);
            // The mask removes the alpha OpaquePixel supplies, and the pixel's own is put back.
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
        // The bitmap is already registered, so it has to go through DeleteObject.
        DeleteObject(bitmap);
        return nullptr;
    }
    cairo_t* cr = cairo_create(bitmap->surface);
    // Replaces the new bitmap's black, alpha included; the default operator would blend onto it
    // and leave every pixel opaque.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, pixels, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(pixels);
    // Runs after the paint, which can bring in any colour.
    if (bitmap->bitsPerPixel == 1)
        QuantizeMono(bitmap->surface, RECT{0, 0, image.width, image.height});
    return bitmap;
}

// A handle that is not a live bitmap gives an empty Pixmap.
Pixmap PixmapOfBitmap(HBITMAP bitmap) {
    GdiBitmap* b = LiveBitmap(bitmap);
    return b ? PixmapOfSurface(b->surface) : Pixmap{};
}

} // namespace kv::gdi
