// Scroll bars that a control draws inside its own client area and that the
// stylus drags: the list view's two and the combo box's drop-down list.
#pragma once

#include "win32/gdi.h"

namespace kv::controls {

struct ScrollBar {
    bool vertical = true;
    RECT rect{};   // the whole bar, client coordinates
    int total = 0; // extent of the content (rows or pixels)
    int page = 0;  // visible part of it
    int pos = 0;   // first visible unit
};

enum ScrollPart {
    kScrollNone,
    kScrollLineBack,
    kScrollPageBack,
    kScrollThumb,
    kScrollPageForward,
    kScrollLineForward,
};

// Largest first visible unit.
int ScrollLimit(const ScrollBar& bar);
// The movable thumb between the two arrow buttons.
RECT ScrollThumb(const ScrollBar& bar);
ScrollPart HitScrollBar(const ScrollBar& bar, POINT pt);
// The position for a thumb dragged by delta pixels from where it was at startPos.
int ScrollDragPos(const ScrollBar& bar, int startPos, int delta);
// The position after a tap on part (line units move by line).
int ScrollStep(const ScrollBar& bar, ScrollPart part, int line);
void DrawScrollBar(HDC dc, const ScrollBar& bar);

// Tracks one press on a scroll bar from stylus down to up.
struct ScrollDrag {
    ScrollPart part = kScrollNone;
    int startPos = 0;
    int startCoord = 0;
};
// Handles a stylus down on bar; returns the new position.
int ScrollPress(ScrollDrag& drag, const ScrollBar& bar, POINT pt, int line);
// Handles a move while pressed; returns the new position.
int ScrollMove(const ScrollDrag& drag, const ScrollBar& bar, POINT pt);

} // namespace kv::controls
