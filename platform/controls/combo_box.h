// The combo box, a basic control (win32/controls.h): its record, shared by
// the combo (combo_box.cpp) and its drop-down list window (combo_box_list.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/controls/basic_controls.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/listview_scrollbar.h"

namespace kv::controls {

struct ComboItem {
    std::u16string text;
    LPARAM data = 0;
};

struct ComboBox : ControlRecord {
    HWND edit = nullptr;        // CBS_DROPDOWN: the edit field
    WNDPROC editProc = nullptr; // the field's own procedure, under ours
    std::u16string text;        // the edit text when there is no edit window
    std::vector<ComboItem> items;
    int selected = -1;
    bool extendedUi = false;
    HFONT font = nullptr;
    int droppedHeight = 0; // window height asked for: field plus list
    int fieldHeight = 0;
    int itemHeight = 0; // 0: from the font
    bool fitting = false;
    bool settingField = false; // the combo itself is writing the edit field
    // The drop-down list while it is open.
    HWND popup = nullptr;
    int popupTop = 0;
    int hot = -1;
    bool popupPressed = false;
    bool popupScrolling = false;
    ScrollDrag drag;
};

DWORD ComboStyle(const ComboBox& cb);
bool HasEdit(const ComboBox& cb);
int ComboItemHeight(const ComboBox& cb);
// Selects index (-1: none) and shows it in the field; no notice.
void SetComboSelection(ComboBox& cb, int index);
// Opens the drop-down list (CBN_DROPDOWN first).
void OpenDropDown(ComboBox& cb);
// Closes it; with commit, selects index and sends CBN_SELCHANGE; then CBN_CLOSEUP.
void CloseDropDown(ComboBox& cb, bool commit, int index);
// Moves the highlighted item of the open list, scrolling it into view.
void SetHotItem(ComboBox& cb, int index);
// The record of a combo box window; null for others.
ComboBox* FindCombo(HWND combo);
// The combo whose drop-down list popup is.
ComboBox* ComboOfPopup(HWND popup);

} // namespace kv::controls
