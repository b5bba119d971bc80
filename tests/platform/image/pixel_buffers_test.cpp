// Pixel buffers kept from dropped pictures for the next ones decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "win32/internal/pixmap.h"

namespace {

// A buffer kept from a dropped picture serves the next one of about its
// size, filled whole; a picture of much less than its size is not given it.
TEST(PixelBuffersTest, AKeptBufferServesTheNextPictureOfItsSizeFilledWhole) {
    std::vector<uint32_t> dropped(32 * 32, 0x12345678u);
    const uint32_t* block = dropped.data();
    kv::KeepPixelBuffer(std::move(dropped));
    EXPECT_TRUE(dropped.empty());

    std::vector<uint32_t> small; // a quarter of the kept size: not that block
    kv::FillPixels(&small, 16 * 16, 7u);
    EXPECT_NE(small.data(), block);

    std::vector<uint32_t> next;
    kv::FillPixels(&next, 32 * 32 - 8, 0xFF000000u);
    EXPECT_EQ(next.data(), block);
    ASSERT_EQ(next.size(), size_t(32 * 32 - 8));
    EXPECT_TRUE(std::all_of(next.begin(), next.end(), [](uint32_t p) { return p == 0xFF000000u; }));
}

} // namespace
