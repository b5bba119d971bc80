// Screen size, system metrics and the system colours of the device.
#include "platform/win/window_state.h"
#include "win32/gdi.h"
#include "win32/internal/gdi_bridge.h"

namespace {

// The Pocket PC palette.
const COLORREF kSysColors[] = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 0, 128),     // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(255, 255, 255), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(192, 192, 192), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),       // COLOR_3DDKSHADOW
    RGB(223, 223, 223), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(255, 255, 255), // COLOR_STATIC
    RGB(0, 0, 0),       // COLOR_STATICTEXT
};
constexpr int kColorCount = int(sizeof kSysColors / sizeof kSysColors[0]);
// Windows CE marks system colour indexes with this flag.
constexpr int kSysColorIndexFlag = 0x40000000;

int ColorIndex(int index) {
    return index & ~kSysColorIndexFlag;
}

} // namespace

namespace kv::win {

void SetScreen(int width, int height, int dpi) {
    State& s = S();
    s.screenWidth = width;
    s.screenHeight = height;
    s.dpi = dpi;
    kv::gdi::SetScreen(width, height, dpi);
    EnsurePlatform();
}

} // namespace kv::win

using namespace kv::win;

int GetSystemMetrics(int index) {
    const State& s = S();
    int scale = s.dpi >= 192 ? 2 : 1;
    switch (index) {
    case SM_CXSCREEN: return s.screenWidth;
    case SM_CYSCREEN: return s.screenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 13 * scale;
    case SM_CYCAPTION:
    case SM_CYMENU: return 26 * scale;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON: return 32 * scale;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16 * scale;
    default: return 0;
    }
}

COLORREF GetSysColor(int index) {
    int i = ColorIndex(index);
    return i >= 0 && i < kColorCount ? kSysColors[i] : 0;
}

HBRUSH GetSysColorBrush(int index) {
    static HBRUSH brushes[kColorCount] = {};
    int i = ColorIndex(index);
    if (i < 0 || i >= kColorCount)
        return nullptr;
    if (!brushes[i])
        brushes[i] = kv::gdi::CreateStockBrush(kSysColors[i]); // DeleteObject leaves it
    return brushes[i];
}
