// PNG decoding through Cairo's stream reader, after the size in the header
// has been checked against the decoders' limits.
#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "platform/image/byte_reader.h"
#include "platform/image/dib_reader.h"
#include "platform/image/png_reader.h"

namespace kv::image {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t BigEndian32(std::span<const uint8_t> b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

struct StreamSource {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
};

cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length) {
    StreamSource* source = static_cast<StreamSource*>(closure);
    if (length > source->bytes.size() - source->offset)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->bytes.data() + source->offset, length);
    source->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

uint8_t Unpremultiply(uint32_t channel, uint32_t alpha) {
    return uint8_t(std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

} // namespace

bool IsPng(std::span<const uint8_t> bytes) {
    return bytes.size() >= sizeof kSignature &&
           std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

std::optional<Pixmap> DecodePng(std::span<const uint8_t> bytes) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    ByteReader reader(bytes);
    std::optional<std::span<const uint8_t>> ihdr = reader.Slice(8, 16);
    if (!IsPng(bytes) || !ihdr || std::memcmp(ihdr->data() + 4, "IHDR", 4) != 0)
        return std::nullopt;
    uint32_t width = BigEndian32(ihdr->subspan(8, 4));
    uint32_t height = BigEndian32(ihdr->subspan(12, 4));
    if (width == 0 || height == 0 || width > uint32_t(kMaxImageSide) ||
        height > uint32_t(kMaxImageSide) || int64_t(width) * height > kMaxImagePixels)
        return std::nullopt;

    StreamSource source{bytes, 0};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(ReadChunk, &source);
    if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(decoded);
        return std::nullopt;
    }
    int w = cairo_image_surface_get_width(decoded);
    int h = cairo_image_surface_get_height(decoded);
    // Whatever format Cairo chose, paint it onto premultiplied ARGB32.
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(argb) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(argb);
        cairo_surface_destroy(decoded);
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(argb);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, decoded, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(decoded);
    cairo_surface_flush(argb);
    if (cairo_surface_status(argb) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(argb);
        return std::nullopt;
    }

    Pixmap image;
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * size_t(h));
    const unsigned char* data = cairo_image_surface_get_data(argb);
    int stride = cairo_image_surface_get_stride(argb);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            if (a == 0) {
                image.at(x, y) = 0;
                continue;
            }
            image.at(x, y) = a << 24 | uint32_t(Unpremultiply((p >> 16) & 0xFF, a)) << 16 |
                             uint32_t(Unpremultiply((p >> 8) & 0xFF, a)) << 8 |
                             Unpremultiply(p & 0xFF, a);
        }
    }
    cairo_surface_destroy(argb);
    return image;
}

} // namespace kv::image
