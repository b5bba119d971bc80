// The product in the SDL2 front end: closing the host window while the
// editor is open cancels it, the program ends with 0 and the settings file
// stays as it was.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/interactive/interactive.h"
#include "resources/program_resources.h"
#include "tests/support/temp_device.h"
#include "win32/entry.h"
#include "win32/internal/module.h"
#include "win32/window.h"

namespace kv::test {
namespace {

const char kSettingsFile[] = "\\Windows\\Korvane.dat";
constexpr Uint32 kCloseAfterMs = 300;
constexpr int kExitTimerMs = 800;

Uint32 CloseHostWindow(Uint32, void*) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 0;
}

// The product, with the user closing the window a moment after it started.
int WINAPI ProductClosedSoon(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show) {
    SDL_AddTimer(kCloseAfterMs, CloseHostWindow, nullptr);
    return WinMain(instance, previous, commandLine, show);
}

std::string SampleSettings() {
    const char* source = std::getenv("KV_SOURCE_DIR");
    std::string path =
        std::string(source ? source : ".") + "/sample-device/root/Windows/Korvane.dat";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(InteractiveProduct, ClosingTheWindowCancelsWithoutSaving) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    TempDevice device;
    std::string settings = SampleSettings();
    ASSERT_FALSE(settings.empty());
    device.WriteFile(kSettingsFile, settings);
    kv::res::SetProgramInstance(kv::res::RegisterModule(kv::ProgramResourceBytes()));

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kv::interactive::Run(kv::host::Options{}, ProductClosedSoon), 0);
    // The editor was still open when the window closed, and the program
    // went on to its reload broadcast and exit timer as after Cancel.
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(kCloseAfterMs + kExitTimerMs));
    EXPECT_EQ(device.ReadFile(kSettingsFile), settings);
    EXPECT_EQ(FindWindowW(u"KvSetupWin", nullptr), nullptr);
}

} // namespace
} // namespace kv::test
