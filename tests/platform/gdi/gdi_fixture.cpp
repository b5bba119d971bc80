/*
 * Sets up and tears down a memory context with its own bitmap, and measures what was drawn on it.
 * The constructor selects the bitmap before filling, because drawing lands on whatever the context
 * holds. The measuring methods read the surface back pixel by pixel through at.
 */
#include "tests/platform/gdi/gdi_fixture.h"

#include <algorithm>

namespace gditest {

Canvas::Canvas(int width, int height, COLORREF color, int bits) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, UINT(bits), nullptr);
    previous = SelectObject(dc, bitmap);
    fill(RECT{0, 0, width, height}, color);
}

Canvas::~Canvas() {
    // The bitmap must be deselected before it can be deleted.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

void Canvas::fill(const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

RECT Canvas::inkBounds(COLORREF background, int width, int height) const {
    // Starts inside out, so with no differing pixel right stays 0 and the empty case is caught
    // below.
    RECT box{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (at(x, y) != background) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    if (box.right <= box.left)
        return RECT{0, 0, 0, 0};
    return box;
}

int Canvas::count(COLORREF color, int width, int height) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            n += at(x, y) == color;
    return n;
}

} // namespace gditest
