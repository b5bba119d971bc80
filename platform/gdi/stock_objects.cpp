// GetStockObject: the stock brushes and pens (objects.cpp) and the stock
// font (fonts.cpp), which DeleteObject leaves alone.
#include "platform/gdi/gdi_state.h"

using namespace kv::gdi;

HGDIOBJ GetStockObject(int index) {
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH)
        return StockBrush(index);
    if (index >= WHITE_PEN && index <= NULL_PEN)
        return StockPen(index);
    if (index == SYSTEM_FONT || index == DEFAULT_GUI_FONT)
        return StockFont();
    return nullptr;
}
