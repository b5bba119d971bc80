/*
 * Forks the test process, runs a program entry under a script in the child, and gathers what the
 * child leaves into a HeadlessRun. RunHeadlessWith makes a temporary work folder, forks and waits;
 * RunChild, in the child, sends stderr to a file in that folder, empties the window system, mounts
 * the device, prepares the resources, and hands the parsed script to the driver. Results come back
 * only through the exit status and that folder, so the parent reads stderr and out/ after waitpid
 * and before it removes the folder.
 */
#include "tests/support/headless/headless_run.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/host/headless/driver.h"
#include "win32/internal/device_mount.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/utf8.h"
#include "win32/internal/window_host.h"
#include "win32/window.h"

namespace kv::test {

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// mkdtemp replaces the X's in the string itself, so base holds the real name afterwards. An empty
// result means failure, which the caller reports as exit code 70.
std::string MakeTempDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/kv-headless-XXXXXX";
    if (!mkdtemp(base.data()))
        return "";
    return base;
}

// Runs only in the forked child and leaves through _exit, which skips the exit handlers and static
// destructors inherited from the test process. _exit does not flush stdio either, hence the fflush
// calls before it wherever text was written.
[[noreturn]] void RunChild(ProgramEntry entry, const std::string& script,
                           const HeadlessOptions& options, const std::string& work,
                           const std::string& device, HINSTANCE (*prepare)()) {
    std::FILE* err = std::freopen((work + "/stderr").c_str(), "w", stderr);
    if (!err)
        _exit(70);
    // Threads the libraries start (the font map's helpers) take small
    // stacks: how many of them overlap depends on scheduling, and with the
    // default 8 MB each the run's address-space peak would vary by tens of
    // MB from run to run (the low-memory test sets its limits from it).
    {
        pthread_attr_t small;
        pthread_attr_init(&small);
        pthread_attr_setstacksize(&small, 2u << 20);
        pthread_setattr_default_np(&small);
        pthread_attr_destroy(&small);
    }
    // Soft and hard limit are equal, so the program cannot raise it again. The limit counts all
    // address space, including what the fork inherited.
    if (options.addressSpaceLimit != 0) {
        rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(70);
    }
    // Windows the test process made are not the program's.
    kv::win::ResetWindowSystem();
    if (!kv::device::Mount(device)) {
        std::fprintf(stderr, "cannot mount %s\n", device.c_str());
        std::fflush(stderr);
        _exit(70);
    }
    HINSTANCE instance = prepare ? prepare() : nullptr;
    int dpi = options.screenWidth >= 480 ? 192 : 96;
    kv::win::SetScreen(options.screenWidth, options.screenHeight, dpi);
    kv::win::SetMenuBarFailure(options.failMenuBar);
    std::vector<kv::headless::Step> steps;
    kv::headless::ScriptError error;
    if (!kv::headless::ParseScript(script, steps, error)) {
        std::fprintf(stderr, "script:%d: %s\n", error.line, error.message.c_str());
        std::fflush(stderr);
        _exit(2);
    }
    kv::headless::DriverConfig config;
    config.outputDir = work + "/out";
    config.instance = instance;
    config.checks = options.checks;
    config.closeWhenDone = options.closeWhenDone;
    int code = kv::headless::RunScript(steps, entry, config);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

} // namespace

HeadlessRun RunHeadlessWith(ProgramEntry entry, const std::string& script,
                            const HeadlessOptions& options, HINSTANCE (*prepare)()) {
    HeadlessRun run;
    std::string work = MakeTempDir();
    if (work.empty()) {
        run.output = "cannot make a temporary folder";
        run.exitCode = 70;
        return run;
    }
    std::filesystem::create_directories(work + "/out");
    std::string device = options.deviceDir.empty() ? work + "/device" : options.deviceDir;
    // Text still buffered at the fork would be copied into the child and written a second time by
    // its own fflush.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0)
        RunChild(entry, script, options, work, device, prepare);
    // A child killed by a signal is reported as 128 plus the signal, so signal 9 gives 137.
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        run.exitCode = 70;
    else if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    else
        run.exitCode = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    run.output = ReadAll(work + "/stderr");
    // With the error code, an out folder that cannot be read gives an empty loop instead of an
    // exception. The default device lies inside work and is removed with it; a device folder
    // passed in is left alone.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(work + "/out", ec))
        if (e.is_regular_file())
            run.dumps[e.path().filename().string()] = ReadAll(e.path());
    std::filesystem::remove_all(work, ec);
    return run;
}

HeadlessRun RunHeadlessEntry(ProgramEntry entry, const std::string& script,
                             const HeadlessOptions& options) {
    return RunHeadlessWith(entry, script, options, nullptr);
}

// Without an open box this still succeeds, so a script may run it at moments when a box is only
// possible. The answer is posted, not sent: the box closes once the program handles its messages,
// after this check has returned.
bool SayAndAnswerMessageBox(std::string&) {
    if (HWND box = kv::win::OpenMessageBox()) {
        WCHAR text[512] = {};
        GetWindowTextW(GetDlgItem(box, 0xFFFF), text, 512);
        std::fprintf(stderr, "box: %s\n", kv::ToUtf8(text).c_str());
        PostMessageW(box, WM_COMMAND, IDOK, (LPARAM)GetDlgItem(box, IDOK));
    }
    return true;
}

} // namespace kv::test
