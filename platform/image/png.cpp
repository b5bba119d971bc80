// PNG decoding through libpng, after the size in the header has been
// checked against the decoders' limits. The pixels come out straight (not
// premultiplied), exactly as the file holds them; 16-bit channels are
// scaled to 8 bits and gamma is left as stored, as the platform draws.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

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

void ReadChunk(png_structp png, png_bytep data, size_t length) {
    auto* source = static_cast<StreamSource*>(png_get_io_ptr(png));
    if (length > source->bytes.size() - source->offset)
        png_error(png, "truncated");
    std::memcpy(data, source->bytes.data() + source->offset, length);
    source->offset += length;
}

// Errors leave through the jump buffer; warnings are not the user's concern.
void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Decodes into image (already sized from the header); false on any error.
// Kept apart so that nothing with a destructor lives across the jump.
bool Decode(std::span<const uint8_t> bytes, Pixmap& image, std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    StreamSource source{bytes, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadChunk);
    png_set_user_limits(png, uint32_t(kMaxImageSide), uint32_t(kMaxImageSide));
    png_read_info(png, info);
    if (png_get_image_width(png, info) != uint32_t(image.width) ||
        png_get_image_height(png, info) != uint32_t(image.height))
        png_error(png, "size");
    // Everything to 8-bit B, G, R, A bytes: a little-endian 0xAARRGGBB.
    png_set_expand(png); // palette, low-depth grey and tRNS
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(image.width) * 4)
        png_error(png, "layout");
    for (int y = 0; y < image.height; ++y)
        rows[size_t(y)] = reinterpret_cast<png_bytep>(&image.at(0, y));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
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
    Pixmap image;
    image.width = int(width);
    image.height = int(height);
    image.pixels.resize(size_t(width) * size_t(height));
    std::vector<png_bytep> rows(height);
    if (!Decode(bytes, image, rows))
        return std::nullopt;
    return image;
}

} // namespace kv::image
