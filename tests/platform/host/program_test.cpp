// korvane-setup run as a program: its help, the first use of the default
// device, and a display that is not there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Starts the built program as a child process and judges it from outside, by exit code, captured
// output, running time and the files it leaves. The fixture makes a scratch folder for each test
// and points XDG_DATA_HOME into it, so the default device lands there and not in the user's own
// data. Run forks, sets up the child's environment, executes the program, waits for it and fills
// this record; the tests then look at the record and at the scratch folder.
struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
    std::chrono::milliseconds took{};
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProgramTest : public testing::Test {
  protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/kv-program-XXXXXX";
        // mkdtemp replaces the six X characters in place, so the pattern holds the real path
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Only named here, not created: tests take the existence of this folder or the device
        // below it as proof that the program made something.
        data_ = dir_ + "/data";
        device_ = data_ + "/korvane-setup/device";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs the program with XDG_DATA_HOME in the scratch folder and the
    // given display variables (nullptr: unset).
    ProgramRun Run(const std::vector<std::string>& args, const char* display = nullptr) {
        std::string out = dir_ + "/out", err = dir_ + "/err";
        auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            // These changes come after the fork, so they touch the child's environment and leave
            // that of the test process alone.
            setenv("XDG_DATA_HOME", data_.c_str(), 1);
            // A video driver chosen in the caller's environment would otherwise decide the outcome
            // in place of the display variables.
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("WAYLAND_DISPLAY");
            if (display)
                setenv("DISPLAY", display, 1);
            else
                unsetenv("DISPLAY");
            // Files take any amount of output, so the parent can simply wait without draining a
            // pipe. Each run truncates what the one before it wrote.
            if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
                _exit(70);
            std::vector<char*> argv{const_cast<char*>(KORVANE_SETUP)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            execv(KORVANE_SETUP, argv.data());
            // Reached only when execv fails, since success replaces the process. 71 tells this
            // apart from 70, a failed redirection; _exit ends the child without running the exit
            // handlers copied from the test process.
            _exit(71);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ProgramRun run;
        run.took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        // A child ended by a signal is reported as a shell does it: signal 11 gives 139, which no
        // test here expects.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // Read only after the child has ended, so the output is complete.
        run.out = Slurp(out);
        run.err = Slurp(err);
        return run;
    }

    std::string dir_, data_, device_;
};

TEST_F(ProgramTest, HelpNamesTheDefaultDeviceAndLeavesOutTheTestOptions) {
    ProgramRun run = Run({"--help"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(device_), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("XDG_DATA_HOME"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("--fail-menubar"), std::string::npos) << run.out;
    // Help names the device path but must not create it.
    EXPECT_FALSE(std::filesystem::exists(device_));
}

TEST_F(ProgramTest, VersionIsPrintedAndNothingIsMade) {
    ProgramRun run = Run({"--version"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // KV_VERSION is a string literal, joined with its neighbours at compile time.
    EXPECT_EQ(run.out, "korvane-setup " KV_VERSION "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(std::filesystem::exists(data_));
}

TEST_F(ProgramTest, ANewDeviceFolderGetsItsWindowsFolderAndOkSaves) {
    std::string script = dir_ + "/steps.txt";
    // The temporary stream closes at the end of the statement, so the script is on disk before the
    // program reads it.
    std::ofstream(script) << "tap 1   # OK\n";
    for (bool made : {false, true}) { // a missing folder, then an empty one
        std::string device = dir_ + (made ? "/empty" : "/missing");
        if (made)
            std::filesystem::create_directories(device);
        ProgramRun run = Run({"--device", device, "--script", script});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "korvane-setup: made \\Windows on the new device " + device + "\n");
        EXPECT_TRUE(std::filesystem::exists(device + "/root/Windows/Korvane.dat")) << device;
        // The second run finds the folder already set up, so it must not announce it again.
        ProgramRun again = Run({"--device", device, "--script", script});
        EXPECT_EQ(again.err, "");
    }
}

TEST_F(ProgramTest, OnlyTheTwoScreensAreTaken) {
    // The last entry is an accepted size with one character too many, so a parser that stopped
    // after the second number would fail here.
    for (const char* screen : {"320x240", "640x480", "800x480", "480x640x"}) {
        ProgramRun run = Run({"--screen", screen});
        // Usage mistakes end with 2, a display that cannot be opened with 1.
        EXPECT_EQ(run.exitCode, 2) << screen;
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(device_));
}

TEST_F(ProgramTest, TheFirstUseSaysWhereTheDefaultDeviceWasMade) {
    std::string script = dir_ + "/steps.txt";
    std::ofstream(script) << "tap 2\n"; // cancels the editor
    ProgramRun first = Run({"--script", script});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.err, "korvane-setup: made the default device " + device_ + " from " +
                             std::string(KV_SAMPLE_DEVICE) + "\n");
    EXPECT_TRUE(std::filesystem::exists(device_ + "/root/Windows/Korvane.dat"));
    // The same default device is found again, so the message belongs to the first use alone.
    ProgramRun second = Run({"--script", script});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.err, "");
}

TEST_F(ProgramTest, ADisplayThatIsNotThereIsNamedAndNothingIsMade) {
    struct Case {
        const char* display;
        std::string line;
    };
    const Case cases[] = {
        {":97", "korvane-setup: cannot open display :97\n"},
        {nullptr, "korvane-setup: no display: neither DISPLAY nor WAYLAND_DISPLAY is set (run "
                  "headless with --script FILE, see --help)\n"},
    };
    for (const Case& c : cases) {
        ProgramRun run = Run({}, c.display);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.err, c.line);
        // Bounds the time measured around the whole child; it does not stop a program that hangs,
        // because Run waits without a limit.
        EXPECT_LT(run.took, std::chrono::seconds(3));
        // Checks the data folder, not just the device, so that even a half-made path is noticed.
        EXPECT_FALSE(std::filesystem::exists(data_)) << "the default device was made";
    }
}

} // namespace
