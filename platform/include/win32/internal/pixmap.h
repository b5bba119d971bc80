// A plain image in memory: the form in which decoders hand pictures to GDI.
#pragma once

#include <cstddef>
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

// Pixel buffers of pictures no longer shown, kept for the next pictures
// decoded (a list's icons dropped and made again reuse their blocks): at
// most kKeptPixelBuffers of them, each of at most kKeptPixelBufferUnits.
inline constexpr size_t kKeptPixelBuffers = 128;
inline constexpr size_t kKeptPixelBufferUnits = 64 * 64;
// pixels set to count units of value, in a kept buffer when one fits (else
// allocated as assign does, and throwing as it does).
void FillPixels(std::vector<uint32_t>* pixels, size_t count, uint32_t value);
// Keeps pixels' buffer for FillPixels when there is room (else frees it);
// pixels is left empty.
void KeepPixelBuffer(std::vector<uint32_t>&& pixels);

} // namespace kv
