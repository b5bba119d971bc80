// The highlight and stylus handling shared by the shell's popup menus: a
// menu that holds the stylus while open, highlights the item under a pressed
// stylus, chooses on release, moves the highlight over choosable items with
// Up and Down (wrapping), chooses with Enter and closes with Escape or when
// it loses the capture. Each menu keeps its own items, painting and choices.
#pragma once

#include <string>

#include "win32/window.h"

namespace kv::shell {

constexpr int kNoPopupItem = -1;

// What a menu tells the list about its items.
struct PopupItems {
    bool (*choosable)(int index);                  // false: a separator
    RECT (*rect)(HWND hwnd, int index, int scale); // in the client area
    void (*choose)(int index);                     // kNoPopupItem: just close
    void (*close)();
};

struct PopupList {
    int count = 0;
    int hot = kNoPopupItem; // the highlighted item
    bool pressed = false;   // the stylus is down in the menu
};

// The choosable item under the client point in lParam, or kNoPopupItem.
int PopupItemAt(const PopupList& list, const PopupItems& items, HWND hwnd, LPARAM lParam);
void PopupSetHot(PopupList& list, HWND hwnd, int index);
// The next choosable item from the highlighted one, wrapping.
int PopupStep(const PopupList& list, const PopupItems& items, int delta);
// Handles the stylus, capture and key messages; false for any other message.
bool PopupListMessage(PopupList& list, const PopupItems& items, HWND hwnd, UINT msg, WPARAM wParam,
                      LPARAM lParam);

// "[l,t,r,b]"
std::string JsonRect(const RECT& r);
// The dump of the choosable items: each "{" + fields(i) + ",\"hot\":h,\"rect\":[...]}"
// with its rect in screen coordinates.
std::string PopupItemsJson(const PopupList& list, const PopupItems& items, HWND hwnd,
                           std::string (*fields)(int index));

} // namespace kv::shell
