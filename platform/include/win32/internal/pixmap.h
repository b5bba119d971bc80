// A plain image in memory: the form in which decoders hand pictures to GDI.
#pragma once

#include <cstdint>
#include <vector>

namespace kv {

// Straight (not premultiplied) 0xAARRGGBB pixels, rows top-down.
struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // Set by a decoder whose every pixel is opaque or 0 (an image through
    // its mask): premultiplied as it stands.
    bool opaqueOrClear = false;

    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

} // namespace kv
