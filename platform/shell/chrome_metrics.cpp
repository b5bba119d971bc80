// Sizes of the chrome: 26-pixel bars and an 80-pixel input panel at 96 dpi,
// twice that on the 192-dpi screen.
#include "platform/shell/chrome.h"

namespace kv::shell {

namespace {

int ScreenDpi() {
    HDC dc = GetDC(nullptr);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    if (dc)
        ReleaseDC(nullptr, dc);
    if (dpi <= 0)
        dpi = GetSystemMetrics(SM_CXSCREEN) > 320 ? 192 : 96;
    return dpi;
}

} // namespace

ChromeMetrics CurrentMetrics() {
    ChromeMetrics m;
    m.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    m.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    m.scale = ScreenDpi() >= 192 ? 2 : 1;
    m.navigationBarHeight = 26 * m.scale;
    m.menuBarHeight = 26 * m.scale;
    m.inputPanelHeight = 80 * m.scale;
    return m;
}

} // namespace kv::shell
