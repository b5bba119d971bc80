// Small drawing surfaces for the GDI tests: a memory context with a bitmap
// selected, read back pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include "win32/gdi.h"
#include "win32/internal/gdi_bridge.h"

namespace gditest {

// A memory context holding a width x height bitmap of the given depth,
// filled with a colour.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255), int bits = 32);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    void fill(const RECT& r, COLORREF color);
    // Pixels differing from background within [0,w) x [0,h), as a bounding box
    // (empty when none).
    RECT inkBounds(COLORREF background, int width, int height) const;
    int count(COLORREF color, int width, int height) const;
};

} // namespace gditest
