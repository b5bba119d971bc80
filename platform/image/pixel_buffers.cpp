// Pixel buffers kept from pictures dropped for the pictures decoded next.
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "win32/internal/pixmap.h"

namespace kv {

namespace {

struct KeptBuffers {
    std::mutex lock;
    std::vector<std::vector<uint32_t>> buffers; // room for kKeptPixelBuffers
};

KeptBuffers& Kept() {
    // Never destroyed: pictures may be dropped as the program ends.
    static auto* kept = new KeptBuffers;
    return *kept;
}

} // namespace

void FillPixels(std::vector<uint32_t>* pixels, size_t count, uint32_t value) {
    if (pixels->capacity() < count && count <= kKeptPixelBufferUnits) {
        KeptBuffers& kept = Kept();
        std::lock_guard<std::mutex> hold(kept.lock);
        // The last kept that fits, not one of more than twice the size.
        for (size_t i = kept.buffers.size(); i-- > 0;) {
            size_t room = kept.buffers[i].capacity();
            if (room >= count && room <= 2 * count) {
                pixels->swap(kept.buffers[i]);
                kept.buffers[i].swap(kept.buffers.back());
                kept.buffers.pop_back();
                break;
            }
        }
    }
    pixels->assign(count, value);
}

void KeepPixelBuffer(std::vector<uint32_t>&& pixels) {
    std::vector<uint32_t> buffer = std::move(pixels);
    pixels.clear();
    if (buffer.capacity() == 0 || buffer.capacity() > kKeptPixelBufferUnits)
        return;
    KeptBuffers& kept = Kept();
    std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.buffers.capacity() == 0)
        try {
            kept.buffers.reserve(kKeptPixelBuffers);
        } catch (const std::bad_alloc&) {
            return;
        }
    if (kept.buffers.size() < kKeptPixelBuffers)
        kept.buffers.push_back(std::move(buffer)); // within the room reserved
}

} // namespace kv
