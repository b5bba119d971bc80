/*
 * Turns a DialogShape into a binary dialog template, wraps it in a resource image and registers
 * that as a module, from which dialogs can be created by number or by pointer. DialogTemplate
 * takes its pointer from such a module through the ordinary resource calls. The two control
 * classes share ControlProc, which notes each window's font and creation name in maps that FontOf
 * and CreationNameOf read. RegisterTestControls has to run before a dialog that uses these classes
 * is created.
 */
#include "tests/platform/win/dialog_fixture.h"

#include <map>
#include <memory>

#include "win32/controls.h"
#include "win32/internal/module.h"
#include "win32/resource.h"

namespace wintest {

namespace {

using Bytes = std::vector<uint8_t>;

void U16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void U32(Bytes& b, uint32_t v) {
    U16(b, uint16_t(v));
    U16(b, uint16_t(v >> 16));
}
// The terminating zero is written for an empty string too, which then takes one word.
void Text(Bytes& b, const std::u16string& s) {
    for (char16_t c : s)
        U16(b, c);
    U16(b, 0);
}
void Align4(Bytes& b) {
    while (b.size() % 4)
        b.push_back(0);
}

Bytes Template(const DialogShape& shape) {
    Bytes b;
    U32(b, shape.style);
    U32(b, 0);
    U16(b, uint16_t(shape.items.size()));
    for (short v : {shape.x, shape.y, shape.cx, shape.cy})
        U16(b, uint16_t(v));
    U16(b, 0); // no menu
    U16(b, 0); // the dialog class
    Text(b, shape.title);
    // A reader expects the size and font name only when the style has DS_SETFONT. Written without
    // that bit, they would be taken for the first control.
    if (shape.style & DS_SETFONT) {
        U16(b, uint16_t(shape.pointSize));
        Text(b, shape.font);
    }
    for (const ControlEntry& item : shape.items) {
        // Every control entry starts on a multiple of four, counted from the start of the
        // template. In the image the template follows two 32-byte headers, at offset 64, so the
        // alignment holds there too.
        Align4(b);
        U32(b, item.style);
        U32(b, 0);
        for (short v : {item.x, item.y, item.cx, item.cy})
            U16(b, uint16_t(v));
        U16(b, uint16_t(item.id));
        Text(b, item.cls);
        // The word 0xFFFF says that a number follows in place of a string. Zero counts as a
        // number; only a negative value selects the text.
        if (item.ordinalText >= 0) {
            U16(b, 0xFFFF);
            U16(b, uint16_t(item.ordinalText));
        } else {
            Text(b, item.text);
        }
        U16(b, 0); // no creation data
    }
    return b;
}

// A .res image: the empty record, then RT_DIALOG 1 holding the template.
Bytes ResImage(const Bytes& dialog) {
    Bytes b;
    auto record = [&](uint16_t type, uint16_t name, const Bytes& data) {
        U32(b, uint32_t(data.size()));
        U32(b, 32);
        U16(b, 0xFFFF);
        U16(b, type);
        U16(b, 0xFFFF);
        U16(b, name);
        U32(b, 0);
        U16(b, 0x1030);
        U16(b, 0x0409);
        U32(b, 0);
        U32(b, 0);
        b.insert(b.end(), data.begin(), data.end());
        Align4(b);
    };
    U32(b, 0);
    U32(b, 32);
    U16(b, 0xFFFF);
    U16(b, 0);
    U16(b, 0xFFFF);
    U16(b, 0);
    for (int i = 0; i < 4; ++i)
        U32(b, 0);
    record(5, 1, dialog);
    return b;
}

std::map<HWND, HFONT> fonts;
std::map<HWND, std::u16string> creationNames;

LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool button) {
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        std::u16string name;
        // A numeric name is the marker and one word with no terminator, so exactly two units are
        // copied. Read as a string, it would run on past the number.
        if (cs->lpszName && cs->lpszName[0] == 0xFFFF)
            name = std::u16string{cs->lpszName[0], cs->lpszName[1]};
        else if (cs->lpszName)
            name = cs->lpszName;
        creationNames[hwnd] = name;
        return 0;
    }
    case WM_SETFONT: fonts[hwnd] = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETDLGCODE:
        if (!button)
            return DLGC_HASSETSEL | DLGC_WANTCHARS;
        // The style is read at each query, so a button that gains or loses BS_DEFPUSHBUTTON later
        // answers accordingly.
        return (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON
                   ? DLGC_DEFPUSHBUTTON | DLGC_BUTTON
                   : DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON;
    case WM_LBUTTONUP:
        if (button)
            SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                         reinterpret_cast<LPARAM>(hwnd));
        return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK ButtonProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return ControlProc(h, m, w, l, true);
}
LRESULT CALLBACK EditProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return ControlProc(h, m, w, l, false);
}

} // namespace

HINSTANCE DialogModule(const DialogShape& shape) {
    // When the vector grows, only the pointers move. The Bytes objects stay put, so references to
    // earlier images remain valid.
    static std::vector<std::unique_ptr<Bytes>> images;
    images.push_back(std::make_unique<Bytes>(ResImage(Template(shape))));
    return kv::res::RegisterModule(*images.back());
}

const void* DialogTemplate(const DialogShape& shape) {
    HINSTANCE module = DialogModule(shape);
    if (!module)
        return nullptr;
    // Number 1 is the name ResImage gives the dialog record. A failed lookup yields null, which
    // the tests can check.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_DIALOG);
    return found ? LockResource(LoadResource(module, found)) : nullptr;
}

void RegisterTestControls() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ButtonProc;
    wc.lpszClassName = u"KvTestButton";
    // The result is ignored because this runs for each test, and registering an existing class
    // again merely fails.
    RegisterClassW(&wc);
    wc.lpfnWndProc = EditProc;
    wc.lpszClassName = u"KvTestEdit";
    RegisterClassW(&wc);
}

HFONT FontOf(HWND control) {
    // Looking with count first keeps a query for an unknown window from adding an entry to the
    // map.
    return fonts.count(control) ? fonts[control] : nullptr;
}
std::u16string CreationNameOf(HWND control) {
    return creationNames.count(control) ? creationNames[control] : u"";
}

} // namespace wintest
