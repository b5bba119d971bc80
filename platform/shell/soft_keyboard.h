// The soft keyboard of the input panel: five rows of keys, each row 28
// half-key units wide, stretched over the panel.
#pragma once

#include "win32/window.h"

namespace kv::shell {

enum class SoftKeyKind { Character, VirtualKey, Shift };

struct SoftKey {
    SoftKeyKind kind;
    WCHAR normal;       // Character: the character typed without shift
    WCHAR shifted;      // ... and with shift
    UINT vk;            // VirtualKey: the key pressed
    int units;          // width in half-key units
    const WCHAR* label; // null: the character itself
};

constexpr int kSoftKeyboardRows = 5;
constexpr int kSoftKeyboardRowUnits = 28;

// The keys of a row and their number.
const SoftKey* SoftKeyRow(int row, int* count);
// The key's rectangle in a panel of the given size.
RECT SoftKeyRect(int row, int index, int width, int height);
// The key under a point of the panel; false between or outside keys.
bool SoftKeyAt(int x, int y, int width, int height, int* row, int* index);
// The character a character key types.
WCHAR SoftKeyCharacter(const SoftKey& key, bool shift);

} // namespace kv::shell
