// Resampling of icon images: each target pixel is the average of the source
// pixels its area covers, weighted by alpha so that transparent pixels lend
// no colour; an enlarged image repeats its pixels.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/image/decoders.h"

namespace kv::image {

namespace {

// The source pixels [first, last) that target pixel i of n covers, of size
// source pixels.
struct Span {
    int first, last;
};

std::vector<Span> Spans(int size, int n) {
    std::vector<Span> spans(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int first = int(int64_t(i) * size / n);
        spans[size_t(i)] = {first, std::max(first + 1, int((int64_t(i + 1) * size + n - 1) / n))};
    }
    return spans;
}

} // namespace

Pixmap ScalePart(const Pixmap& image, int width, int height, int left, int top, int right,
                 int bottom) {
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, width), bottom = std::min(bottom, height);
    Pixmap out;
    if (width <= 0 || height <= 0 || right <= left || bottom <= top)
        return out;
    out.width = right - left;
    out.height = bottom - top;
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
    if (image.width <= 0 || image.height <= 0)
        return out;
    if (width % image.width == 0 && height % image.height == 0) {
        // Enlarged whole times: each pixel repeated (a transparent one as 0).
        int across = width / image.width, down = height / image.height;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                uint32_t p = image.at(x / across, y / down);
                out.at(x - left, y - top) = (p >> 24) ? p : 0u;
            }
        return out;
    }
    std::vector<Span> columns = Spans(image.width, width), rows = Spans(image.height, height);
    for (int y = top; y < bottom; ++y) {
        auto [y0, y1] = rows[size_t(y)];
        for (int x = left; x < right; ++x) {
            auto [x0, x1] = columns[size_t(x)];
            uint32_t& target = out.at(x - left, y - top);
            if (x1 - x0 == 1 && y1 - y0 == 1) { // one source pixel: itself, or nothing
                uint32_t p = image.at(x0, y0);
                target = (p >> 24) ? p : 0;
                continue;
            }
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
            target = (outA << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
        }
    }
    return out;
}

Pixmap ScaleTo(const Pixmap& image, int width, int height) {
    if (image.width == width && image.height == height)
        return image;
    return ScalePart(image, width, height, 0, 0, width, height);
}

} // namespace kv::image
