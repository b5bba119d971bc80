// Programs on one device see each other's top-level windows; a second one
// can bring the first to the front. Programs on other devices see nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "win32/internal/device_mount.h"
#include "win32/internal/host_loop.h"
#include "win32/window.h"

namespace {

// Runs several processes against one device folder to check what each sees of the others' windows.
// Each role runs in a forked child that mounts a device, registers the window class and reports
// through its exit code, so the test process itself never mounts one. The main test keeps a first
// program alive in its message loop, polls from other children until its window can be found, and
// then has one of them bring it to the front. The other tests leave files or links in the device's
// live-windows folder and check that they are neither believed nor changed.
const WCHAR kClass[] = u"KvTestSingle";
// Set in the child that runs FirstInstance, before its loop starts; the test process keeps its own
// copy, which stays null.
HWND mainWindow = nullptr;
std::chrono::steady_clock::time_point deadline;

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}

// Waits in real time; succeeds once the main window is in front.
bool IdleUntilFront(void*, uint32_t) {
    if (GetActiveWindow() == mainWindow)
        _exit(0);
    // The time limit makes the first program end by itself, so the parent's wait for it cannot
    // last forever if nobody brings the window forward.
    if (std::chrono::steady_clock::now() > deadline)
        _exit(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

// Call this in a child only: it sets up state for the whole process and ends the process with 70
// when the mount fails.
void StartDevice(const std::string& dir) {
    if (!kv::device::Mount(dir))
        _exit(70);
    kv::win::SetScreen(240, 320, 96);
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);
}

[[noreturn]] void FirstInstance(const std::string& dir) {
    StartDevice(dir);
    mainWindow = CreateWindowExW(0, kClass, u"First", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320,
                                 nullptr, nullptr, nullptr, nullptr);
    // Created second and just as large, this window takes the front. Without it the main window
    // could be active from the start, and the test would pass with no help from the second
    // program.
    CreateWindowExW(0, kClass, u"In front", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                    nullptr, nullptr);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    kv::win::HostLoop loop;
    loop.idle = IdleUntilFront;
    kv::win::SetHostLoop(loop);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0))
        DispatchMessageW(&msg);
    // Reached if the message loop ends before the window came to the front; 2 keeps that apart
    // from a timeout, which gives 1.
    _exit(2);
}

// Runs the body in a forked child and returns its result as the exit code, so results must fit in
// 0 to 255. _exit keeps the child from carrying on with the parent's remaining tests. A child
// ended by a signal gives 128.
int InChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string TempDir() {
    std::string dir = std::filesystem::temp_directory_path().string() + "/kv-single-XXXXXX";
    // An empty string tells the caller that no folder was made.
    return mkdtemp(dir.data()) ? dir : std::string();
}

// Whether another program on the device shows a window of the class titled "First".
bool FirstIsUp(const std::string& dir) {
    // Found is exit code 0; any other ending, a failed mount included, counts as not up yet.
    return InChild([&] {
               StartDevice(dir);
               return FindWindowW(kClass, u"First") ? 0 : 1;
           }) == 0;
}

TEST(SingleInstance, ASecondProgramFindsTheFirstAndBringsItToTheFront) {
    std::string device = TempDir(), otherDevice = TempDir();
    ASSERT_FALSE(device.empty());
    // Written out before the fork, so the child does not inherit a copy of pending output.
    std::fflush(stdout);
    pid_t first = fork();
    if (first == 0)
        FirstInstance(device);
    bool up = false;
    // The first program needs time to create its window, so this asks again up to 1000 times with
    // 5 ms between tries. The assignment inside the condition ends the loop at the first success.
    for (int i = 0; i < 1000 && !(up = FirstIsUp(device)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(up);

    EXPECT_EQ(InChild([&] {
                  StartDevice(otherDevice);
                  return FindWindowW(kClass, nullptr) ? 12 : 0;
              }),
              0)
        << "another device sees nothing";
    EXPECT_EQ(InChild([&] {
                  StartDevice(device);
                  // The class was registered as KvTestSingle; the lower-case spelling checks that
                  // class names match without regard to case.
                  HWND found = FindWindowW(u"kvtestsingle", u"First");
                  if (!found)
                      return 10;
                  // 10 means the window was not found, 11 that it was found but could not be
                  // brought forward.
                  return SetForegroundWindow(found) ? 0 : 11;
              }),
              0);
    int status = 0;
    // The first program ends with 0 only from its idle function, once its own main window is
    // active. So this checks the effect inside that program and not just the result of
    // SetForegroundWindow.
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the first program came to the front";

    // The wait above has already collected the first program, so its process is certainly gone by
    // now.
    EXPECT_EQ(InChild([&] {
                  StartDevice(device);
                  return FindWindowW(kClass, nullptr) ? 13 : 0;
              }),
              0)
        << "windows of a program that is gone are not found";
    std::error_code ec;
    std::filesystem::remove_all(device, ec);
    std::filesystem::remove_all(otherDevice, ec);
}

TEST(SingleInstance, AnOldEntryFileNamingALiveProcessIsIgnoredAndLeftAlone) {
    std::string device = TempDir();
    ASSERT_FALSE(device.empty());
    std::filesystem::create_directories(device + "/live-windows");
    // This test's own pid is alive; the file is what older programs kept.
    std::string entry = device + "/live-windows/" + std::to_string(getpid()) + "-10010";
    FILE* f = std::fopen(entry.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The content names the very class searched for below, so a lookup that still read such files
    // would report a window that does not exist.
    std::fputs("KvTestSingle\nFirst\n1\n", f);
    std::fclose(f);
    EXPECT_EQ(InChild([&] {
                  StartDevice(device);
                  return FindWindowW(kClass, nullptr) ? 14 : 0;
              }),
              0);
    EXPECT_TRUE(std::filesystem::exists(entry)) << "nothing there is removed";
    std::error_code ec;
    std::filesystem::remove_all(device, ec);
}

} // namespace

namespace {

TEST(SingleInstance, LinksWhereOldEntriesWereWrittenAreNotWrittenThrough) {
    std::string device = TempDir();
    ASSERT_FALSE(device.empty());
    std::string outside = device + "/outside";
    std::filesystem::create_directories(device + "/live-windows");
    { std::ofstream(outside) << "outside"; }
    EXPECT_EQ(
        InChild([&] {
            // The names this process's first window's entry was written under.
            std::string pid = std::to_string(getpid());
            // Built inside the child, because the name must carry the pid of the process that
            // creates the window, not that of the test.
            std::string entryPath = device + "/live-windows/" + pid + "-10010";
            for (std::string name : {entryPath, entryPath + ".tmp", entryPath + ".tmp-" + pid})
                if (symlink(outside.c_str(), name.c_str()) != 0)
                    return 20;
            // The links must be in place before the window is created, or a write through them
            // could go unnoticed.
            StartDevice(device);
            // The window's process stays alive, waiting, while the inner child searches. That
            // child is forked from it and inherits the mounted device, so it does not call
            // StartDevice again.
            HWND w = CreateWindowExW(0, kClass, u"First", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320,
                                     nullptr, nullptr, nullptr, nullptr);
            if (!w)
                return 21;
            // Seen by another program all the same.
            return InChild([&] { return FindWindowW(kClass, u"First") ? 0 : 22; });
        }),
        0);
    // All three links lead to this one file, so a write through any of them would show up as
    // changed text.
    std::ifstream in(outside);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "outside");
    std::error_code ec;
    std::filesystem::remove_all(device, ec);
}

} // namespace
