// The Pocket PC menu bar resource (SHMENUBAR, stored as RCDATA): a WORD
// menu id, a WORD button count, then seven WORDs per button (see
// win32/resource.h). Read from outside bytes, so every length is checked.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kv::shell {

struct MenuBarButtonSpec {
    uint16_t image = 0;
    uint16_t command = 0;
    uint16_t state = 0;
    uint16_t style = 0;
    uint16_t stringId = 0;
    uint16_t submenu = 0;
};

struct MenuBarLayout {
    uint16_t menuId = 0;
    std::vector<MenuBarButtonSpec> buttons;
};

// False when the bytes are too short for the header or for the buttons the
// header announces; trailing bytes (padding) are allowed.
bool ParseMenuBarResource(std::span<const uint8_t> bytes, MenuBarLayout* out);

} // namespace kv::shell
