// The soft keyboard of the input panel, laid out as the device's: five rows
// of keys, each row 30 half-key units wide, stretched over the panel. Three
// layouts share the places of their keys: the letters, the symbols ("123")
// and the international letters ("áü").
#pragma once

#include "win32/window.h"

namespace kv::shell {

enum class SoftKeyKind {
    Character,  // types a character
    VirtualKey, // presses a key (Backspace, Enter, Tab, arrows)
    Shift,      // the next key shifted
    CapsLock,   // letters upper case until tapped again
    Control,    // the next key with Ctrl held
    Layout,     // switches to another layout and back
};

enum class SoftLayout { Letters, Symbols, International };

struct SoftKey {
    SoftKeyKind kind;
    WCHAR normal;       // Character: the character typed without shift
    WCHAR shifted;      // ... and with shift
    UINT vk;            // VirtualKey: the key pressed
    int units;          // width in half-key units
    const WCHAR* label; // null: the character itself
    bool letter;        // Character: a letter, which CAP shifts too
    SoftLayout layout;  // Layout: the layout it switches to
};

constexpr int kSoftKeyboardRows = 5;
constexpr int kSoftKeyboardRowUnits = 30;

// The keys of a row of a layout and their number (the letters by default).
const SoftKey* SoftKeyRow(int row, int* count, SoftLayout layout = SoftLayout::Letters);
// The key's rectangle in a panel of the given size (the same in every layout).
RECT SoftKeyRect(int row, int index, int width, int height);
// The key under a point of the panel; false between or outside keys.
bool SoftKeyAt(int x, int y, int width, int height, int* row, int* index);
// The character a character key types with shift, or with CAP locked.
WCHAR SoftKeyCharacter(const SoftKey& key, bool shift, bool caps = false);

} // namespace kv::shell
