/*
 * Translates SDL key codes to virtual keys, by arithmetic for letters and digits and by a table
 * for the rest.
 */
#include "platform/host/interactive/sdl_keys.h"

#include "win32/window.h"

namespace kv::interactive {

namespace {

struct KeyMapping {
    SDL_Keycode host;
    UINT vk;
};
// Several host keys may share one virtual key: left and right Shift both give VK_SHIFT, so the
// program cannot tell them apart.
const KeyMapping kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},  {SDLK_TAB, VK_TAB},       {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN}, {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},    {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},       {SDLK_LEFT, VK_LEFT},     {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},     {SDLK_DOWN, VK_DOWN},     {SDLK_DELETE, VK_DELETE},
    {SDLK_F1, VK_F1},           {SDLK_LSHIFT, VK_SHIFT},  {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},   {SDLK_RCTRL, VK_CONTROL}, {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
};

} // namespace

UINT VirtualKeyOf(SDL_Keycode key) {
    // Letters and digits are their upper-case characters.
    if (key >= SDLK_a && key <= SDLK_z)
        return UINT('A' + (key - SDLK_a));
    // Covers the main row only; keypad digits have other SDL codes and end at 0, as punctuation
    // does.
    if (key >= SDLK_0 && key <= SDLK_9)
        return UINT('0' + (key - SDLK_0));
    for (const KeyMapping& k : kKeys)
        if (k.host == key)
            return k.vk;
    return 0;
}

} // namespace kv::interactive
