// Dialog templates for the tests, in their binary form and registered as a
// module so that the window system finds their size, plus small control
// classes: a push button (DLGC_DEFPUSHBUTTON by style, clicks on the
// stylus up) and an edit box (DLGC_HASSETSEL). Both keep the font they are
// given and the window name they were created with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/window.h"

namespace wintest {

struct ControlEntry {
    std::u16string cls; // "KvTestButton", "KvTestEdit", or any class
    int id;
    DWORD style;
    short x, y, cx, cy;
    std::u16string text;
    int ordinalText = -1; // >= 0: the text is this resource number
};

struct DialogShape {
    DWORD style = WS_POPUP | DS_SETFONT;
    short x = 0, y = 0, cx = 160, cy = 180;
    std::u16string title = u"Dialog";
    std::u16string font = u"Tahoma";
    int pointSize = 8;
    std::vector<ControlEntry> items;
};

// A registered module (kept for the process) holding the template as
// dialog 1, and the template's bytes inside such a module.
HINSTANCE DialogModule(const DialogShape& shape);
const void* DialogTemplate(const DialogShape& shape);
void RegisterTestControls();

// What a test control saw.
HFONT FontOf(HWND control);
std::u16string CreationNameOf(HWND control);

} // namespace wintest
