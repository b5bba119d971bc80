// Modules: a .res image registered as a module instance.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "win32/types.h"

namespace kv::res {

// Parses bytes (a .res file: a sequence of RESOURCEHEADER + data records)
// as a module; the bytes are copied. nullptr when they are not a valid .res.
// The program's own resources are registered by the front end.
HINSTANCE RegisterModule(std::span<const unsigned char> bytes);
// Drops a module with the menus and icons loaded from it.
void UnregisterModule(HINSTANCE instance);
HINSTANCE ProgramInstance();
void SetProgramInstance(HINSTANCE instance);
// The module an instance handle stands for (null: the program's), or null.
HINSTANCE ModuleHandleOf(HINSTANCE instance);
// Calls forget with each module as it is unregistered, so that what was
// loaded from it (icons) goes with it.
void WhenModuleUnregistered(void (*forget)(HINSTANCE module));
// The bytes and the language of a resource FindResourceExW found.
std::span<const uint8_t> ResourceBytesOf(HRSRC resource);
LANGID ResourceLanguageOf(HRSRC resource);

// A menu loaded by LoadMenuW (RT_MENU, the standard form).
struct MenuItem {
    UINT flags = 0; // MF_POPUP 0x10, MF_GRAYED 0x1, MF_CHECKED 0x8, MF_SEPARATOR 0x800 ...
    UINT id = 0;    // command (0 for popups and separators)
    std::u16string text;
    std::vector<MenuItem> items; // a popup's items
};
struct Menu {
    std::vector<MenuItem> items;
};
// The menu behind a handle from LoadMenuW; nullptr for any other handle.
const Menu* MenuOf(HMENU menu);

} // namespace kv::res
