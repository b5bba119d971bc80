// Resampling of icon images: each target pixel is the average of the source
// pixels its area covers, weighted by alpha so that transparent pixels lend
// no colour; an enlarged image repeats its pixels.
#include <algorithm>

#include "platform/image/decoders.h"

namespace kv::image {

Pixmap ScaleTo(const Pixmap& image, int width, int height) {
    if (image.width == width && image.height == height)
        return image;
    Pixmap out;
    if (width <= 0 || height <= 0)
        return out;
    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * size_t(height), 0);
    if (image.width <= 0 || image.height <= 0)
        return out;
    for (int y = 0; y < height; ++y) {
        int y0 = int(int64_t(y) * image.height / height);
        int y1 = std::max(y0 + 1, int((int64_t(y + 1) * image.height + height - 1) / height));
        for (int x = 0; x < width; ++x) {
            int x0 = int(int64_t(x) * image.width / width);
            int x1 = std::max(x0 + 1, int((int64_t(x + 1) * image.width + width - 1) / width));
            uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    uint32_t p = image.at(sx, sy);
                    uint32_t pa = p >> 24;
                    a += pa;
                    r += uint64_t((p >> 16) & 0xFF) * pa;
                    g += uint64_t((p >> 8) & 0xFF) * pa;
                    b += uint64_t(p & 0xFF) * pa;
                }
            uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
            if (a == 0)
                continue;
            uint32_t outA = uint32_t((a + n / 2) / n);
            auto channel = [a](uint64_t sum) { return uint32_t((sum + a / 2) / a); };
            out.at(x, y) = (outA << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
        }
    }
    return out;
}

} // namespace kv::image
