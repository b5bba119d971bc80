// korvane-dat's output under failing writes, syncs and renames (the file
// layer's fault seam): the reason is told, the old file stays byte for byte
// and nothing is left beside it.
#ifdef KV_HAS_DAT_LIBRARY

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tools/korvane-dat/host_files.h"
#include "win32/internal/file_faults.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(KorvaneDatOutput, AFailingStepIsToldWithItsReasonAndKeepsTheOldFile) {
    std::string dir = testing::TempDir() + "kv-dat-output-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::filesystem::create_directories(dir);
    std::string out = dir + "/out.dat";
    std::ofstream(out, std::ios::binary) << "old bytes";
    ResetLauncherConfig();
    // A file of more than two of the writer's blocks: write 3 comes after two
    // that went through.
    const int count = 6000;
    ASSERT_EQ(ReplaceShortcutList(0, count), 1);
    for (int i = 0; i < count; ++i)
        LauncherConfig.Items[0][i].Name = std::u16string(200, u'n').c_str();
    struct Case {
        const char* fault;
        const char* reason;
    };
    const Case cases[] = {
        {"write:1:ENOSPC", "No space left on device"},
        {"write:3:EFBIG", "File too large"},
        {"sync:1:EIO", "Input/output error"},
        {"rename:1:EROFS", "Read-only file system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(kv::device::InjectFileFault(c.fault));
        testing::internal::CaptureStderr();
        EXPECT_EQ(WriteSettingsOutput(out), OUTPUT_FAILED);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "korvane-dat: cannot write " + out + ": " + c.reason + "\n");
        EXPECT_EQ(Slurp(out), "old bytes");
        EXPECT_EQ(Names(dir), std::set<std::string>{"out.dat"});
        kv::device::ClearFileFaults();
    }
    // Each fault fired once: the next writes go through, whole.
    EXPECT_EQ(WriteSettingsOutput(out), OUTPUT_WRITTEN);
    EXPECT_EQ(WriteSettingsOutput(dir + "/again.dat"), OUTPUT_WRITTEN);
    EXPECT_GT(Slurp(out).size(), 2u * SETTINGS_WRITE_BLOCK_UNITS * sizeof(char16_t));
    EXPECT_EQ(Slurp(out), Slurp(dir + "/again.dat"));
    EXPECT_EQ(Names(dir), (std::set<std::string>{"again.dat", "out.dat"}));
    ResetLauncherConfig();
    std::filesystem::remove_all(dir);
}

} // namespace

#endif
