// The controls' window classes, registered as global classes.
#include "platform/controls/basic_controls.h"
#include "platform/controls/common_controls.h"
#include "win32/internal/hooks.h"

namespace kv::controls {

namespace {

struct ControlClass {
    LPCWSTR name;
    WNDPROC proc;
    int windowExtra; // bytes; the basic controls keep their record there
};

const ControlClass kControlClasses[] = {
    {WC_BUTTONW, ButtonProc, sizeof(void*)}, {WC_STATICW, StaticProc, sizeof(void*)},
    {WC_EDITW, EditProc, sizeof(void*)},     {WC_UPDOWNW, UpDownProc, sizeof(void*)},
    {WC_LISTVIEWW, ListViewProc, 0},         {WC_HEADERW, HeaderProc, 0},
    {WC_TABCONTROLW, TabControlProc, 0},     {WC_COMBOBOXW, ComboBoxProc, 0},
    {KV_COMBOLISTW, ComboListProc, 0},
};

} // namespace

void RegisterControls() {
    for (const ControlClass& c : kControlClasses) {
        WNDCLASSW existing;
        if (GetClassInfoW(nullptr, c.name, &existing))
            continue;
        WNDCLASSW wc{};
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = c.proc;
        wc.cbWndExtra = c.windowExtra;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = c.name;
        RegisterClassW(&wc);
    }
}

} // namespace kv::controls
