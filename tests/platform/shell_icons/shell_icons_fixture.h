// A temporary device at 96 dpi with helpers that write fixture files onto
// it and read the pixels of icons and bitmaps back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/image_fixtures.h"
#include "tests/support/temp_device.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/host_loop.h"
#include "win32/shell.h"

namespace kv::test {

class ShellIconsTest : public testing::Test {
  protected:
    void SetUp() override { kv::win::SetScreen(240, 320, 96); }

    void Put(const std::string& devicePath, const Bytes& bytes) {
        device_.WriteFile(devicePath, std::string(bytes.begin(), bytes.end()));
    }

    // The colour of an icon's centre pixel, and its size; 0 for no icon.
    static uint32_t Centre(HICON icon) {
        if (icon == nullptr)
            return 0;
        Pixmap p = kv::gdi::PixmapOfIcon(icon);
        return p.width > 0 ? p.at(p.width / 2, p.height / 2) : 0;
    }
    static int Width(HICON icon) { return icon ? kv::gdi::PixmapOfIcon(icon).width : 0; }

    TempDevice device_;
};

inline constexpr uint32_t kRed = 0xFFFF0000;
inline constexpr uint32_t kBlue = 0xFF0000FF;
inline constexpr uint32_t kGreen = 0xFF00C000;
inline constexpr uint32_t kYellow = 0xFFFFFF00;

// A program with a named group (green), group 100 (red 16, blue 32) and
// group 101 (a single yellow 48 x 48 image), in that directory order.
inline Bytes ThreeGroupProgram(const PeOptions& options = {}) {
    return PeFile({{0, {{SolidPixmap(16, 16, kGreen), 8}}, u"MAIN"},
                   {100, {{SolidPixmap(16, 16, kRed), 4}, {SolidPixmap(32, 32, kBlue), 24}}, u""},
                   {101, {{SolidPixmap(48, 48, kYellow), 32}}, u""}},
                  options);
}

} // namespace kv::test
