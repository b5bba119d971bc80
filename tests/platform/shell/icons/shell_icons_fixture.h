// A temporary device at 96 dpi with helpers that write fixture files onto
// it and read the pixels of icons and bitmaps back.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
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

    // Sets a file's modification time to seconds after a time an hour ago,
    // or after the start of the test when recent.
    void SetTime(const std::string& devicePath, int seconds, bool recent = false) {
        timespec times[2] = {{0, UTIME_OMIT}, {start_ - (recent ? 0 : 3600) + seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, device_.Host(devicePath).c_str(), times, 0), 0);
    }

    // How a file is replaced by one of the same size under a cache of it.
    enum class Replace {
        InPlaceLater,    // the same inode, rewritten, a later time
        RenamedOverSame, // a new inode renamed over it, the same time
        InPlaceJustNow,  // the same inode, rewritten at once, within the clock's tick
    };
    static constexpr Replace kReplacements[] = {Replace::InPlaceLater, Replace::RenamedOverSame,
                                                Replace::InPlaceJustNow};
    static const char* Name(Replace how) {
        return how == Replace::InPlaceLater      ? "in place, later"
               : how == Replace::RenamedOverSame ? "renamed over, the same time"
                                                 : "in place, just now";
    }
    // Writes first, gives it its time for how, lets use read it, then
    // replaces it by second as how says.
    template <typename Use>
    void WriteUseReplace(const std::string& devicePath, const Bytes& first, const Bytes& second,
                         Replace how, Use use) {
        ASSERT_EQ(first.size(), second.size());
        Put(devicePath, first);
        SetTime(devicePath, 0, how == Replace::InPlaceJustNow);
        use();
        if (how == Replace::RenamedOverSame) {
            Put(devicePath + ".new", second);
            SetTime(devicePath + ".new", 0);
            ASSERT_EQ(std::rename(device_.Host(devicePath + ".new").c_str(),
                                  device_.Host(devicePath).c_str()),
                      0);
        } else {
            std::ofstream(device_.Host(devicePath), std::ios::binary | std::ios::in)
                .write(reinterpret_cast<const char*>(second.data()),
                       std::streamsize(second.size()));
            SetTime(devicePath, how == Replace::InPlaceLater ? 1 : 0,
                    how == Replace::InPlaceJustNow);
        }
    }

    TempDevice device_;
    time_t start_ = time(nullptr);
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
