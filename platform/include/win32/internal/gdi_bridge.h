// What the rest of the platform asks of GDI beyond the public calls:
// bitmaps and icons from decoded pixels, pixels back out of them, and the
// screen the windows are composed on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/internal/pixmap.h"

namespace kv::gdi {

// A bitmap of the given depth (1 or 32) from pixels; for depth 1 a pixel is
// white when its colour is 0xFFFFFFFF-ish (luminance above half), else black.
HBITMAP BitmapFromPixmap(const Pixmap& image, int bitsPerPixel);
// Pixels of a bitmap (monochrome ones as opaque black and white).
Pixmap PixmapOfBitmap(HBITMAP bitmap);
// An icon of colour and alpha; transparent where alpha is 0.
HICON IconFromPixmap(const Pixmap& image);
// Pixels made ready once for the icons made of them: each such icon shows
// the picture's pixels without a copy (an icon never changes its pixels).
struct IconPicture;
// Null when the image is empty or the memory for it cannot be had.
std::shared_ptr<const IconPicture> PictureOfPixmap(const Pixmap& image);
// The same, keeping image's pixels rather than copying them.
std::shared_ptr<const IconPicture> PictureOfPixmap(Pixmap&& image);
// A new icon of a picture; null when it cannot be made.
HICON IconOfPicture(const IconPicture& picture);
// Appends to an image list an image made only when it is first drawn or
// taken out: make gives its icon then (null: the image stays empty, drawn as
// nothing). The index, or -1 when it cannot be added.
int AppendDeferredImage(HIMAGELIST list, std::function<HICON()> make);
// A new icon showing the pixels of icon without copying them (an icon never
// changes its pixels); each is destroyed on its own. Null when icon is none.
HICON ShareIcon(HICON icon);
// An icon's composed pixels (mask applied as alpha).
Pixmap PixmapOfIcon(HICON icon);
// A brush that DeleteObject leaves alone and LiveObjectCount does not count
// (the window system's GetSysColorBrush brushes).
HBRUSH CreateStockBrush(COLORREF color);
// Whether a handle is a live GDI object of the kind.
bool IsBitmap(HGDIOBJ object);
bool IsIcon(HICON icon);
// Number of live GDI objects and icons (for leak tests).
int LiveObjectCount();

// Sets the process up for memory that runs out (out_of_memory.cpp): where no
// single operation can fail alone, exit code 1 with a line on stderr; one
// malloc arena for every thread. Before any thread starts.
void PrepareForLowMemory();

// The screen: size and dpi are set once by the front end before windows
// exist. ComposeScreen recomposes the whole screen (every visible window,
// bottom to top, children clipped to their parents) and returns its pixels
// (0xFFRRGGBB).
void SetScreen(int width, int height, int dpi);
const Pixmap& ComposeScreen();

// A few rectangles of the screen, in screen pixels.
constexpr int kMostScreenAreaRects = 8;
struct ScreenArea {
    int count = 0;
    RECT rects[kMostScreenAreaRects] = {};
};

// The composition left in the screen surface's own buffer (no copy):
// 0xFFRRGGBB pixels, rows stride bytes apart, valid until the next compose
// or SetScreen. ComposeScreenImage recomposes only the area changed since
// the last composition (recomposed says which; outside it the pixels are
// as the last composition left them, and equal what a whole recomposition
// would give).
struct ScreenImage {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    ScreenArea recomposed;
};
ScreenImage ComposeScreenImage();
// The window system's report of screen pixels that may have changed: a
// window shown, hidden, moved, resized, raised or lowered, or its area
// invalidated. Drawing on a window reports itself.
void DamageScreen(const RECT& area);
// True when something changed since the last composition.
bool ScreenChanged();
// The whole screen is to be recomposed.
void MarkScreenChanged();
// The area the next ComposeScreenImage recomposes.
ScreenArea DamagedScreenArea();
// Called by the window system when a window is destroyed or resized: its
// surface is dropped, and its area recomposed.
void ForgetWindow(HWND hwnd);
// Writes the composed screen as PNG; false on failure.
bool WriteScreenPng(const char* path);

} // namespace kv::gdi
