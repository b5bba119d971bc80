// korvane-dat convert killed at random moments, over and over: the output is
// always exactly the old file or the new one, a killed run leaves at most its
// own temporary file beside it, the next run removes that, and nothing is
// ever left in TMPDIR.
#ifdef KORVANE_DAT

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/settings_file/settings_fixture.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A settings file of 8 groups of 100 shortcuts with long texts (1 MB),
// written as the save writes it; tag tells two of them apart.
std::string LargeFile(char16_t tag) {
    std::vector<std::u16string> lines = {u"\uFEFF", u"Korvane", u"1205", u"1855"};
    const char16_t* header[] = {u"100", u"2", u"0", u"1", u"1", u"1", u"35",
                                u"1",   u"0", u"1", u"0", u"",  u"",  u"1",
                                u"1",   u"0", u"1", u"1", u"0", u"9", u"Tahoma"};
    lines.insert(lines.end(), std::begin(header), std::end(header));
    lines.insert(lines.end(), {u"1855", u"8", u"19"});
    for (int g = 0; g < 8; ++g) {
        lines.insert(lines.end(), {std::u16string(1, tag),
                                   u"1",
                                   u"1",
                                   u"1",
                                   u"1",
                                   u"1",
                                   u"1",
                                   u"1",
                                   u"16",
                                   u"0",
                                   u"70",
                                   u"0",
                                   u"14",
                                   u"",
                                   u"0",
                                   u"",
                                   u"",
                                   u"",
                                   u"",
                                   u"\\Windows\\Start Menu",
                                   u"100"});
        for (int i = 0; i < 100; ++i) {
            std::u16string text(150, tag);
            lines.insert(lines.end(), {text, text, text, text, u"0"});
        }
    }
    return Utf16File(lines);
}

// Starts korvane-dat convert in with TMPDIR set; its pid.
pid_t StartConvert(const std::string& in, const std::string& out, const std::string& tmp) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("TMPDIR", tmp.c_str(), 1);
        execl(KORVANE_DAT, KORVANE_DAT, "convert", in.c_str(), out.c_str(), (char*)nullptr);
        _exit(127);
    }
    return pid;
}

// The names in dir other than those given.
std::vector<std::string> Others(const std::string& dir, const std::vector<std::string>& known) {
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            others.push_back(name);
    }
    return others;
}

TEST(KorvaneDatKills, AKilledConvertLeavesTheOldOrTheNewFileAndNoLeftovers) {
    std::string dir = testing::TempDir() + "kv-dat-kills-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::filesystem::create_directories(dir + "/tmp");
    const std::string files[2] = {LargeFile(u'a'), LargeFile(u'b')};
    const std::string inputs[2] = {dir + "/a.dat", dir + "/b.dat"};
    for (int i = 0; i < 2; ++i)
        std::ofstream(inputs[i], std::ios::binary) << files[i];
    const std::string out = dir + "/out.dat";
    const std::vector<std::string> known = {"a.dat", "b.dat", "out.dat", "tmp"};

    // How long a whole run takes (the quickest of three): the kills fall
    // within its first three quarters, and never later than 200 ms.
    long long quickest = 0;
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        int status = 0;
        waitpid(StartConvert(inputs[0], out, dir + "/tmp"), &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        long long took = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
        quickest = i == 0 || took < quickest ? took : quickest;
    }
    ASSERT_EQ(Slurp(out), files[0]);
    long long span = std::min(quickest * 3 / 4, 200000LL);
    int status = 0;

    std::mt19937 random(12345);
    int killed = 0;
    const int kRuns = 120;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        int next = 1 - run % 2;
        pid_t pid = StartConvert(inputs[next], out, dir + "/tmp");
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (span + 1)));
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        killed += WIFSIGNALED(status) ? 1 : 0;
        // A run that ended before its kill was quicker than the first three
        // (the machine's load changes): later kills come sooner.
        if (!WIFSIGNALED(status))
            span = std::max(span * 3 / 4, 1000LL);
        std::string now = Slurp(out);
        ASSERT_TRUE(now == files[0] || now == files[1]) << "neither file, " << now.size();
        std::vector<std::string> left = Others(dir, known);
        ASSERT_LE(left.size(), 1u);
        if (!left.empty()) {
            EXPECT_EQ(left[0].rfind("out.dat.tmp-", 0), 0u) << left[0];
        }
        EXPECT_TRUE(std::filesystem::is_empty(dir + "/tmp"));
        if (run % 10 == 9) {
            // A run that ends removes what killed runs left.
            waitpid(StartConvert(inputs[0], out, dir + "/tmp"), &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_EQ(Slurp(out), files[0]);
            EXPECT_TRUE(Others(dir, known).empty());
        }
    }
    EXPECT_GE(killed, kRuns / 4) << "too few runs were really cut short";
    std::filesystem::remove_all(dir);
}

} // namespace

#endif
