// kv-icon-png GROUP SIZE OUT: writes the program's icon group GROUP at
// SIZE x SIZE pixels as a PNG file (for the desktop entry's icon).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/image/decoders.h"
#include "resources/program_resources.h"
#include "win32/internal/module.h"
#include "win32/resource.h"

namespace {

// Returns a view of the module's data, not a copy. A missing resource gives an empty span, which
// callers hand on to the parsers as it is.
std::span<const uint8_t> Resource(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (found == nullptr)
        return {};
    return {static_cast<const uint8_t*>(LockResource(LoadResource(module, found))),
            SizeofResource(module, found)};
}

bool WritePng(const kv::Pixmap& image, const char* path) {
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in any later png call
    // ends in this cleanup. The null test comes first because without png there is no jump buffer
    // to set.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, uint32_t(image.width), uint32_t(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png); // the pixels are 0xAARRGGBB: B, G, R, A in memory
    // Rows lie one after another without padding: at width 32, row 2 starts at pixel 64.
    for (int y = 0; y < image.height; ++y)
        png_write_row(
            png, reinterpret_cast<png_const_bytep>(&image.pixels[size_t(y) * size_t(image.width)]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only on closing, so a full disk can first show up here.
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: kv-icon-png GROUP SIZE OUT\n", stderr);
        return 2;
    }
    int group = std::atoi(argv[1]), size = std::atoi(argv[2]);
    HINSTANCE module = kv::res::RegisterModule(kv::ProgramResourceBytes());
    std::optional<std::vector<kv::image::IconDirEntry>> entries =
        kv::image::ParseIconGroup(Resource(module, MAKEINTRESOURCEW(group), RT_GROUP_ICON));
    // Stays -1 when the group could not be parsed, which leaves pixels empty below.
    int best = entries ? kv::image::BestIconEntry(*entries, size) : -1;
    std::optional<kv::Pixmap> pixels;
    // The group only lists its images; the pixels of the chosen one are in a separate RT_ICON
    // resource found by the entry's id.
    if (best >= 0)
        pixels = kv::image::DecodeIconImage(
            Resource(module, MAKEINTRESOURCEW((*entries)[size_t(best)].id), RT_ICON));
    // Reached for a missing group, a group without a usable entry and an image that cannot be
    // decoded alike.
    if (!pixels) {
        std::fprintf(stderr, "kv-icon-png: no icon group %d in the program's resources\n", group);
        return 1;
    }
    // The best entry need not have the requested size: if 48 is asked for and a 32 pixel image is
    // chosen, it is scaled to 48 x 48.
    if (pixels->width != size || pixels->height != size)
        pixels = kv::image::ScaleTo(*pixels, size, size);
    if (!WritePng(*pixels, argv[3])) {
        std::fprintf(stderr, "kv-icon-png: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
