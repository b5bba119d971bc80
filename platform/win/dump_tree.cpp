// The state dump of the headless driver: the window tree as JSON.
#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/win/window_state.h"
#include "win32/controls.h"
#include "win32/internal/dump.h"
#include "win32/internal/window_host.h"

namespace kv::win {

// Writes the screen, the window tree, the newest message box and the recorded broadcasts as one
// JSON object. DumpWindowTree builds the frame and calls DumpWindow for the top-level windows,
// which recurses through their children. A window is first asked through WM_KV_DUMP for fields of
// its own, and generic fields whose names it has used are then left out. Asking runs window
// procedures that can destroy windows or change the lists, so handle lists are copied before they
// are walked and windows are looked up again after sends.
bool WaitCursorShown();

namespace {

// A handle of 26 becomes the quoted string "0x1a", while a null handle becomes the bare JSON null.
std::string Handle(HWND hwnd) {
    if (!hwnd)
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "\"0x%lx\"",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)));
    return text;
}

const char* Bool(bool b) {
    return b ? "true" : "false";
}

// The member names at the top level of comma-separated JSON members.
std::set<std::string> TopLevelNames(const std::string& json) {
    std::set<std::string> names;
    int depth = 0;
    // True at the start and after a top-level comma, so a string value is not taken for a name:
    // "a":"x","b":{"c":1} yields a and b, since c lies at depth 1.
    bool expectName = true;
    for (size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (c == '"') {
            size_t start = ++i;
            // A backslash skips the character after it too, so an escaped quote does not end the
            // string.
            while (i < json.size() && json[i] != '"')
                i += json[i] == '\\' ? 2 : 1;
            if (depth == 0 && expectName)
                names.insert(json.substr(start, i - start));
            expectName = false;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 0) {
            expectName = true;
        }
    }
    return names;
}

std::u16string TextOf(HWND hwnd) {
    LRESULT length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return u"";
    std::u16string text(size_t(length) + 1, u'\0');
    LRESULT n =
        SendMessageW(hwnd, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()));
    // The buffer has one extra unit for the terminator, which is cut off here. The count is
    // clamped as well: a length of 5 and an answer of 9 keep 5 units, and a negative answer keeps
    // none.
    text.resize(size_t(std::max<LRESULT>(0, std::min<LRESULT>(n, length))));
    return text;
}

void DumpWindow(HWND hwnd, std::string& out) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    State& s = S();
    RECT r = ScreenRect(*w);
    // The window procedure's own fields win over the generic ones.
    kv::DumpFields own;
    SendMessageW(hwnd, WM_KV_DUMP, 0, reinterpret_cast<LPARAM>(&own));
    if (!(w = Find(hwnd)))
        return;
    std::set<std::string> taken = TopLevelNames(own.json);
    kv::DumpFields fields;
    auto add = [&](const char* name, const std::string& value) {
        if (!taken.count(name))
            fields.add(name, value);
    };
    add("handle", Handle(hwnd));
    add("class", kv::JsonString(w->cls->name));
    // A window without a parent has no control id to show and is written with 0.
    add("id", std::to_string(w->parent ? long(w->id) : 0L));
    add("text", kv::JsonString(TextOf(hwnd)));
    if (!(w = Find(hwnd)))
        return;
    add("style", std::to_string(w->style));
    add("exStyle", std::to_string(w->exStyle));
    add("rect", "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                    std::to_string(r.right) + "," + std::to_string(r.bottom) + "]");
    add("visible", Bool(IsWindowVisible(hwnd)));
    add("enabled", Bool(!(w->style & WS_DISABLED)));
    add("focused", Bool(s.focus == hwnd));
    add("active", Bool(s.active == hwnd));
    if (!w->parent)
        add("owner", Handle(w->owner));
    // Only the button class is asked for its check state. This send may destroy the window too, so
    // w is not used again until it has been looked up for the children.
    if (SameClassName(w->cls->name, WC_BUTTONW))
        add("checked", std::to_string(SendMessageW(hwnd, BM_GETCHECK, 0, 0)));
    out += '{';
    out += fields.json;
    // The comma is written only when both sets have fields, since either may be empty.
    if (!own.json.empty()) {
        out += fields.json.empty() ? "" : ",";
        out += own.json;
    }
    out += ",\"children\":[";
    // If the window is gone by now its children stay an empty list, but the brackets are still
    // closed below.
    if ((w = Find(hwnd))) {
        std::vector<HWND> children = w->children;
        bool first = true;
        for (HWND c : children) {
            if (!first)
                out += ",";
            first = false;
            DumpWindow(c, out);
        }
    }
    out += "]}";
}

} // namespace

std::string DumpWindowTree() {
    State& s = S();
    std::string out = "{\"screen\":{\"width\":" + std::to_string(s.screenWidth) +
                      ",\"height\":" + std::to_string(s.screenHeight) +
                      ",\"dpi\":" + std::to_string(s.dpi) + "}";
    out += ",\"active\":" + Handle(s.active) + ",\"focus\":" + Handle(s.focus);
    out += ",\"windows\":[";
    std::vector<HWND> tops = s.topLevels;
    bool first = true;
    for (HWND t : tops) {
        if (!first)
            out += ",";
        first = false;
        DumpWindow(t, out);
    }
    out += "],\"messageBox\":";
    if (s.messageBoxes.empty()) {
        out += "null";
    } else {
        // The last record is the one reported, the same choice OpenMessageBox makes, so the two
        // agree when boxes are nested.
        const MessageBoxRecord& box = s.messageBoxes.back();
        out += "{\"handle\":" + Handle(box.hwnd) + ",\"caption\":" + kv::JsonString(box.caption) +
               ",\"text\":" + kv::JsonString(box.text) + ",\"type\":" + std::to_string(box.type) +
               "}";
    }
    out += ",\"broadcasts\":[";
    for (size_t i = 0; i < s.broadcasts.size(); ++i) {
        const BroadcastRecord& b = s.broadcasts[i];
        out += (i ? ",{" : "{");
        out += "\"message\":" + std::to_string(b.message) +
               ",\"wParam\":" + std::to_string(b.wParam) +
               ",\"lParam\":" + std::to_string(b.lParam) + "}";
    }
    out += "],\"frontRequests\":" + std::to_string(ForeignFrontRequestsTaken());
    out += ",\"waitCursor\":";
    out += Bool(WaitCursorShown());
    out += ",\"ctrlDown\":";
    out += Bool(s.keyDown[VK_CONTROL]);
    out += "}";
    return out;
}

HWND OpenMessageBox() {
    auto& boxes = S().messageBoxes;
    return boxes.empty() ? nullptr : boxes.back().hwnd;
}

} // namespace kv::win
