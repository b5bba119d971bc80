// The product in the SDL2 front end: host keys reach an open popup before
// the editor. A tap on the input method arrow (or the Start flag) opens its
// menu; from the host keyboard Escape and Enter close it and the arrows
// drive it, and the editor stays open; the window's close then cancels the
// editor as usual.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/host/interactive/interactive.h"
#include "platform/shell/chrome.h"
#include "resources/program_resources.h"
#include "tests/support/temp_device.h"
#include "win32/entry.h"
#include "win32/internal/module.h"
#include "win32/window.h"

namespace kv::test {
namespace {

const char kSettingsFile[] = "\\Windows\\Korvane.dat";
constexpr UINT kStepMs = 250;

// A popup of the shell: where a tap opens it on the 240 x 320 screen, and
// whether it is open.
struct Popup {
    const char* name;
    int x, y;
    bool (*open)();
};
const Popup kPopups[] = {
    {"InputMethodMenu", 234, 310, kv::shell::InputMethodMenuOpen}, // the arrow in the menu bar
    {"StartMenu", 13, 13, kv::shell::StartMenuOpen},               // the Start flag
};
const Popup* popup = &kPopups[0];
void PrintTo(const Popup& p, std::ostream* os) {
    *os << p.name;
}

// Host keys pressed while the popup is open, and whether it stays open:
// Escape and Enter (nothing highlighted) close it, the arrows drive it.
struct Keys {
    const char* name;
    std::vector<SDL_Keycode> keys;
    bool staysOpen;
};
const Keys kKeys[] = {
    {"Escape", {SDLK_ESCAPE}, false},
    {"Enter", {SDLK_RETURN}, false},
    {"Arrows", {SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_UP}, true},
};
const Keys* keys = &kKeys[0];

struct Seen {
    std::string activeAtStart; // the active window's title before the tap
    bool menuOpenAfterTap = false;
    bool menuOpenAfterKeys = false;
    std::string activeAfterKeys;
};
Seen seen;
int step = 0;

std::string ActiveTitle() {
    WCHAR title[64] = {};
    GetWindowTextW(GetActiveWindow(), title, 64);
    std::string out;
    for (WCHAR* c = title; *c; ++c)
        out += char(*c);
    return out;
}

void Push(const SDL_Event& e) {
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
}

void PushTap(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    Push(e);
}

void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    Push(e);
    e.type = SDL_KEYUP;
    Push(e);
}

// One user action per tick of the real clock, each looked at on the next.
void CALLBACK Step(HWND, UINT, UINT_PTR id, DWORD) {
    switch (step++) {
    case 0:
        seen.activeAtStart = ActiveTitle();
        PushTap(popup->x, popup->y);
        break;
    case 1:
        seen.menuOpenAfterTap = popup->open();
        for (SDL_Keycode key : keys->keys)
            PushKey(key);
        break;
    case 2:
        seen.menuOpenAfterKeys = popup->open();
        seen.activeAfterKeys = ActiveTitle();
        if (seen.menuOpenAfterKeys)
            PushKey(SDLK_ESCAPE); // closed before the window is
        break;
    default: {
        KillTimer(nullptr, id);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        Push(quit);
        break;
    }
    }
}

int WINAPI ProductWithPopupKeys(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                                int show) {
    SetTimer(nullptr, 0, kStepMs, Step);
    return WinMain(instance, previous, commandLine, show);
}

std::string SampleSettings() {
    const char* source = std::getenv("KV_SOURCE_DIR");
    std::string path =
        std::string(source ? source : ".") + "/sample-device/root/Windows/Korvane.dat";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class InteractivePopup : public testing::TestWithParam<std::tuple<Popup, Keys>> {};

TEST_P(InteractivePopup, KeysGoToThePopupAndNeverEndTheEditor) {
    popup = &std::get<0>(GetParam());
    keys = &std::get<1>(GetParam());
    seen = Seen{};
    step = 0;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    TempDevice device;
    std::string settings = SampleSettings();
    ASSERT_FALSE(settings.empty());
    device.WriteFile(kSettingsFile, settings);
    kv::res::SetProgramInstance(kv::res::RegisterModule(kv::ProgramResourceBytes()));

    kv::host::Options options;
    options.screenWidth = 240;
    options.screenHeight = 320;
    options.zoom = 1;
    EXPECT_EQ(kv::interactive::Run(options, ProductWithPopupKeys), 0);
    EXPECT_EQ(seen.activeAtStart, "Options");
    EXPECT_TRUE(seen.menuOpenAfterTap);
    EXPECT_EQ(seen.menuOpenAfterKeys, keys->staysOpen);
    EXPECT_EQ(seen.activeAfterKeys, "Options"); // the editor, still open
    EXPECT_EQ(device.ReadFile(kSettingsFile), settings);
}

INSTANTIATE_TEST_SUITE_P(InteractiveProduct, InteractivePopup,
                         testing::Combine(testing::ValuesIn(kPopups), testing::ValuesIn(kKeys)),
                         [](const testing::TestParamInfo<std::tuple<Popup, Keys>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

} // namespace
} // namespace kv::test
