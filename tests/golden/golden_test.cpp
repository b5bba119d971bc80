// The look of a handful of screens, on both screen sizes, against the
// golden PNGs beside this file, within a small tolerance per pixel. A screen
// that differs leaves NAME.actual.png and NAME.diff.png (the differing
// pixels red on the golden, greyed) in golden-diff/ of the test's working
// folder. scripts/update-goldens.sh writes the goldens anew.
//
// The runs do not depend on the wall clock or the machine: the device is
// the sample device with every file time set to one fixed moment, the time
// zone is UTC, and the headless driver's device clock starts at a fixed time.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <span>
#include <string>

#include "platform/image/png_reader.h"
#include "tests/support/headless/headless_run.h"
#include "win32/internal/default_device.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Largest difference of a colour channel that still counts as the same.
constexpr int kTolerance = 16;
// 2026-01-01 09:00:00 UTC, the time of every file of the device.
constexpr time_t kFileTime = 1767258000;

std::string SourceDir() {
    const char* dir = std::getenv("KV_SOURCE_DIR");
    return dir ? dir : ".";
}

std::string GoldenPath(const std::string& name) {
    return SourceDir() + "/tests/golden/" + name + ".png";
}

bool Updating() {
    const char* update = std::getenv("KV_UPDATE_GOLDENS");
    return update && *update && std::string(update) != "0";
}

struct Screen {
    int width, height;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const Screen kScreens[] = {{480, 640}, {240, 320}};

class GoldenTest : public ::testing::TestWithParam<Screen> {
  protected:
    static void SetUpTestSuite() {
        setenv("TZ", "UTC", 1);
        tzset();
    }

    void SetUp() override {
        // ctest runs the tests side by side: a folder of each test's own.
        dir_ = (fs::current_path() / ("golden-device-" + std::to_string(getpid()))).string();
        fs::remove_all(dir_);
        ASSERT_TRUE(kv::device::PrepareDefaultDevice(dir_, SourceDir() + "/sample-device"));
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            Touch(entry.path().string());
        Touch(dir_ + "/root");
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void Touch(const std::string& path) {
        timespec times[2] = {{kFileTime, 0}, {kFileTime, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }

    // Runs script on a copy of the device; its `shot screen` step is the
    // screen compared.
    HeadlessRun Run(const std::string& script) {
        std::string run = dir_ + "-run";
        fs::remove_all(run);
        fs::copy(dir_, run, fs::copy_options::recursive);
        for (const auto& entry : fs::recursive_directory_iterator(run))
            Touch(entry.path().string());
        HeadlessOptions options;
        options.deviceDir = run;
        options.screenWidth = GetParam().width;
        options.screenHeight = GetParam().height;
        HeadlessRun result = RunProgram(script, options);
        fs::remove_all(run);
        return result;
    }

    // The centre of the tab labelled text in the dump, as a tap-at step.
    static std::string TapTab(const std::string& dump, const std::string& text) {
        std::smatch m;
        std::regex tab("\"text\":\"" + text +
                       "\",\"rect\":\\[(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+)\\]");
        if (!std::regex_search(dump, m, tab))
            return "# no tab " + text + "\n";
        int x = (std::stoi(m[1]) + std::stoi(m[3])) / 2,
            y = (std::stoi(m[2]) + std::stoi(m[4])) / 2;
        return "tap-at " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }

    void ExpectLooksLikeGolden(const std::string& scene, const HeadlessRun& run);

    std::string dir_;
};

kv::Pixmap Decode(const std::string& bytes) {
    auto image = kv::image::DecodePng(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return image ? *image : kv::Pixmap();
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

bool WritePng(const std::string& path, const kv::Pixmap& image) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = image.at(x, y);
    cairo_surface_mark_dirty(surface);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

int Channel(uint32_t p, int shift) {
    return int((p >> shift) & 0xFF);
}

void GoldenTest::ExpectLooksLikeGolden(const std::string& scene, const HeadlessRun& run) {
    std::string name = scene + "-" + GetParam().Name();
    auto shot = run.dumps.find("screen");
    ASSERT_NE(shot, run.dumps.end()) << "no shot of " << name << ": " << run.output;
    if (Updating()) {
        WriteBytes(GoldenPath(name), shot->second);
        return;
    }
    kv::Pixmap actual = Decode(shot->second);
    kv::Pixmap golden = Decode(ReadBytes(GoldenPath(name)));
    ASSERT_GT(golden.width, 0) << "no golden " << GoldenPath(name)
                               << " (scripts/update-goldens.sh writes it)";
    ASSERT_EQ(actual.width, golden.width);
    ASSERT_EQ(actual.height, golden.height);
    kv::Pixmap diff = golden;
    int differing = 0;
    for (int y = 0; y < golden.height; ++y)
        for (int x = 0; x < golden.width; ++x) {
            uint32_t a = actual.at(x, y), g = golden.at(x, y);
            int worst = 0;
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(Channel(a, shift) - Channel(g, shift)));
            uint32_t grey = uint32_t(Channel(g, 16) + Channel(g, 8) + Channel(g, 0)) / 3 / 2 + 128;
            diff.at(x, y) = worst > kTolerance ? 0xFFFF0000u : 0xFF000000u | grey * 0x010101u;
            differing += worst > kTolerance;
        }
    if (differing) {
        fs::create_directories("golden-diff");
        std::string base = (fs::current_path() / "golden-diff" / name).string();
        WriteBytes(base + ".actual.png", shot->second);
        WritePng(base + ".diff.png", diff);
        ADD_FAILURE() << name << ": " << differing << " pixels differ from " << GoldenPath(name)
                      << " by more than " << kTolerance << "; see " << base << ".diff.png";
    }
}

TEST_P(GoldenTest, Editor) {
    ExpectLooksLikeGolden("editor", Run("shot screen\ntap 2\n"));
}

TEST_P(GoldenTest, ShortcutEditDialogWithTheInputPanel) {
    ExpectLooksLikeGolden("shortcut-edit", Run("tap 1002\ntap 1003\ntype Calc\nshot screen\n"
                                               "tap 2\ntap 2\n"));
}

TEST_P(GoldenTest, FileChooser) {
    ExpectLooksLikeGolden("file-chooser",
                          Run("tap 1002\ntap 1012\nshot screen\ntap 2\ntap 2\ntap 2\n"));
}

TEST_P(GoldenTest, IconChooser) {
    ExpectLooksLikeGolden("icon-chooser",
                          Run("tap 1002\ntap 1004\ntype \\Windows\\calc.exe\ntap 1099\ntap 1036\n"
                              "shot screen\ntap 2\ntap 2\ntap 2\n"));
}

TEST_P(GoldenTest, OptionsLanguagePage) {
    HeadlessRun probe = Run("tap 1008\ndump tabs\n");
    std::string tap = TapTab(probe.dumps["tabs"], "Language");
    ExpectLooksLikeGolden("options-language", Run("tap 1008\n" + tap + "shot screen\n"));
}

TEST_P(GoldenTest, MessageBox) {
    ExpectLooksLikeGolden("message-box", Run("tap 1008\ntap 1008\nshot screen\nanswer no\n"));
}

INSTANTIATE_TEST_SUITE_P(BothScreens, GoldenTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return "Screen" + info.param.Name(); });

} // namespace
} // namespace kv::test
