// What the Today screen's headless tests share: both screens, the program's
// run with its resources, taps at a dumped rectangle, device shortcut files
// and the pixels of a shot.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/program_resources.h"
#include "tests/support/headless/dump_reader.h"
#include "win32.h"
#include "win32/entry.h"
#include "win32/internal/module.h"

namespace kv::test {
HeadlessRun RunHeadlessWith(ProgramEntry entry, const std::string& script,
                            const HeadlessOptions& options, HINSTANCE (*prepare)());
}

namespace today_test {

using kv::test::HeadlessRun;
using nlohmann::json;

struct Screen {
    int width, height;
};
inline const Screen Screens[] = {{480, 640}, {240, 320}};

inline HINSTANCE PrepareProgram() {
    HINSTANCE instance = kv::res::RegisterModule(kv::ProgramResourceBytes());
    kv::res::SetProgramInstance(instance);
    return instance;
}

inline std::string TapAt(const json& r) {
    return "tap-at " + std::to_string((r[0].get<int>() + r[2].get<int>()) / 2) + " " +
           std::to_string((r[1].get<int>() + r[3].get<int>()) / 2) + "\n";
}

inline std::string Shortcut(const std::string& target) {
    std::string rest = "\"" + target + "\"";
    return std::to_string(rest.size()) + "#" + rest;
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pixels of a PNG shot, 0xAARRGGBB, row by row.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline Shot Decode(const std::string& png) {
    std::string path = std::filesystem::temp_directory_path().string() + "/kv-start-shot-" +
                       std::to_string(getpid()) + ".png";
    std::ofstream(path, std::ios::binary) << png;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::filesystem::remove(path);
    Shot shot;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        shot.width = cairo_image_surface_get_width(s);
        shot.height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < shot.height; y++)
            for (int x = 0; x < shot.width; x++)
                shot.pixels.push_back(
                    *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4));
    }
    cairo_surface_destroy(s);
    return shot;
}

// Pixels within r that are not white: drawn there.
inline int DrawnPixels(const Shot& shot, const json& r) {
    int count = 0;
    for (int y = r[1].get<int>(); y < r[3].get<int>() && y < shot.height; y++)
        for (int x = r[0].get<int>(); x < r[2].get<int>() && x < shot.width; x++)
            count += (shot.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return count;
}

// The Today screen's WinMain run headless on the device folder.
inline HeadlessRun RunToday(const std::string& deviceDir, const std::string& script,
                            const Screen& screen) {
    kv::test::HeadlessOptions options;
    options.deviceDir = deviceDir;
    options.screenWidth = screen.width;
    options.screenHeight = screen.height;
    options.closeWhenDone = true;
    return kv::test::RunHeadlessWith(WinMain, script, options, PrepareProgram);
}

// The first visible window of the class in dump name of run.
inline json Window(const HeadlessRun& run, const std::string& name, const std::string& cls,
                   int id = 0) {
    return kv::test::VisibleWindow(kv::test::ParsedDump(run, name), cls, id);
}

} // namespace today_test
