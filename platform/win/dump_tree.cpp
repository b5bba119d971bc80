// The state dump of the headless driver: the window tree as JSON.
#include <cstdio>

#include "platform/win/window_state.h"
#include "win32/controls.h"
#include "win32/internal/dump.h"
#include "win32/internal/window_host.h"

namespace kv::win {

bool WaitCursorShown();

namespace {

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

void DumpWindow(HWND hwnd, std::string& out) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    State& s = S();
    RECT r = ScreenRect(*w);
    kv::DumpFields fields;
    fields.add("handle", Handle(hwnd));
    fields.add("class", kv::JsonString(w->cls->name));
    fields.add("id", std::to_string(w->parent ? long(w->id) : 0L));
    fields.add("text", kv::JsonString(w->text));
    fields.add("style", std::to_string(w->style));
    fields.add("exStyle", std::to_string(w->exStyle));
    fields.add("rect", "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                           std::to_string(r.right) + "," + std::to_string(r.bottom) + "]");
    fields.add("visible", Bool(IsWindowVisible(hwnd)));
    fields.add("enabled", Bool(!(w->style & WS_DISABLED)));
    fields.add("focused", Bool(s.focus == hwnd));
    fields.add("active", Bool(s.active == hwnd));
    if (!w->parent)
        fields.add("owner", Handle(w->owner));
    if (SameClassName(w->cls->name, WC_BUTTONW))
        fields.add("checked", std::to_string(SendMessageW(hwnd, BM_GETCHECK, 0, 0)));
    SendMessageW(hwnd, WM_KV_DUMP, 0, reinterpret_cast<LPARAM>(&fields));
    out += "{" + fields.json + ",\"children\":[";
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
    out += "],\"waitCursor\":";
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
