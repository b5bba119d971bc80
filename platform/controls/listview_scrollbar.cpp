// Self-drawn scroll bars: geometry, hit testing, dragging and drawing.
#include "platform/controls/listview_scrollbar.h"

#include <initializer_list>

#include "platform/controls/common_controls.h"
#include "win32/window.h"

namespace kv::controls {

namespace {

// This and the helpers below hide the bar's direction, so that the geometry further down is
// written once for both.
int Length(const ScrollBar& bar) {
    return bar.vertical ? bar.rect.bottom - bar.rect.top : bar.rect.right - bar.rect.left;
}
int Thickness(const ScrollBar& bar) {
    return bar.vertical ? bar.rect.right - bar.rect.left : bar.rect.bottom - bar.rect.top;
}
int ButtonLength(const ScrollBar& bar) {
    int button = Thickness(bar);
    int length = Length(bar);
    // Buttons are square until two of them no longer fit: a bar 20 long and 13 thick gets buttons
    // of 10 and no track.
    return button * 2 > length ? length / 2 : button;
}
int Start(const ScrollBar& bar) {
    return bar.vertical ? bar.rect.top : bar.rect.left;
}
int Coord(const ScrollBar& bar, POINT pt) {
    return bar.vertical ? pt.y : pt.x;
}

// Track start, track length, thumb length.
void Track(const ScrollBar& bar, int& trackStart, int& trackLength, int& thumbLength) {
    int button = ButtonLength(bar);
    trackStart = Start(bar) + button;
    trackLength = Length(bar) - 2 * button;
    if (trackLength < 0) {
        trackLength = 0;
    }
    // When everything fits, the thumb fills the track. Leaving here also keeps a total of 0 out of
    // the division below.
    if (bar.total <= 0 || bar.page >= bar.total) {
        thumbLength = trackLength;
        return;
    }
    // The thumb takes the page's share of the track: 100 pixels with page 10 of 40 give 25. The
    // product is formed in 64 bits because it can pass the range of int.
    thumbLength = static_cast<int>(static_cast<long long>(trackLength) * bar.page / bar.total);
    // Keeps the thumb large enough to hit in a long list, 10 pixels on a bar 13 thick, but no
    // longer than the track.
    int minimum = Thickness(bar) / 2 + 4;
    if (thumbLength < minimum) {
        thumbLength = minimum < trackLength ? minimum : trackLength;
    }
}

int Clamp(const ScrollBar& bar, int pos) {
    int limit = ScrollLimit(bar);
    return pos < 0 ? 0 : (pos > limit ? limit : pos);
}

} // namespace

// The highest position a bar can take: 40 rows with 10 to a page stop at 30. It is 0 when
// everything fits, and Clamp then allows only 0.
int ScrollLimit(const ScrollBar& bar) {
    int limit = bar.total - bar.page;
    return limit > 0 ? limit : 0;
}

RECT ScrollThumb(const ScrollBar& bar) {
    int trackStart, trackLength, thumbLength;
    Track(bar, trackStart, trackLength, thumbLength);
    int limit = ScrollLimit(bar);
    // Maps position 0 to the track's start and the limit to its end. With 75 pixels free and a
    // limit of 30, position 15 gives offset 37 and position 30 gives 75.
    int offset = limit > 0 ? static_cast<int>(static_cast<long long>(trackLength - thumbLength) *
                                              Clamp(bar, bar.pos) / limit)
                           : 0;
    RECT r = bar.rect;
    if (bar.vertical) {
        r.top = trackStart + offset;
        r.bottom = r.top + thumbLength;
    } else {
        r.left = trackStart + offset;
        r.right = r.left + thumbLength;
    }
    return r;
}

ScrollPart HitScrollBar(const ScrollBar& bar, POINT pt) {
    if (!PtInRect(&bar.rect, pt)) {
        return kScrollNone;
    }
    int c = Coord(bar, pt);
    int button = ButtonLength(bar);
    int start = Start(bar);
    // The buttons are tested before the thumb, so on a bar too short for a track the press falls
    // on one of them.
    if (c < start + button) {
        return kScrollLineBack;
    }
    if (c >= start + Length(bar) - button) {
        return kScrollLineForward;
    }
    RECT thumb = ScrollThumb(bar);
    int thumbStart = bar.vertical ? thumb.top : thumb.left;
    int thumbEnd = bar.vertical ? thumb.bottom : thumb.right;
    if (c < thumbStart) {
        return kScrollPageBack;
    }
    if (c >= thumbEnd) {
        return kScrollPageForward;
    }
    return kScrollThumb;
}

// Works from the position at the press and the whole distance since, so rounding does not add up
// over many small moves.
int ScrollDragPos(const ScrollBar& bar, int startPos, int delta) {
    int trackStart, trackLength, thumbLength;
    Track(bar, trackStart, trackLength, thumbLength);
    int free = trackLength - thumbLength;
    // A thumb as long as its track has no way to travel, and dividing by free would fail.
    if (free <= 0) {
        return Clamp(bar, startPos);
    }
    long long moved = static_cast<long long>(delta) * ScrollLimit(bar);
    // Round to the nearest unit so that a drag to the end reaches the end.
    long long units = moved >= 0 ? (moved + free / 2) / free : (moved - free / 2) / free;
    return Clamp(bar, startPos + static_cast<int>(units));
}

int ScrollStep(const ScrollBar& bar, ScrollPart part, int line) {
    // A page step moves at least 1, even with a page of 0.
    int page = bar.page > 1 ? bar.page : 1;
    switch (part) {
    case kScrollLineBack: return Clamp(bar, bar.pos - line);
    case kScrollLineForward: return Clamp(bar, bar.pos + line);
    case kScrollPageBack: return Clamp(bar, bar.pos - page);
    case kScrollPageForward: return Clamp(bar, bar.pos + page);
    default: return Clamp(bar, bar.pos);
    }
}

// Returns the position to scroll to and leaves applying it to the caller. A press on the thumb
// moves nothing yet; one elsewhere steps once, and the part noted in drag tells ScrollMove which
// it was.
int ScrollPress(ScrollDrag& drag, const ScrollBar& bar, POINT pt, int line) {
    drag.part = HitScrollBar(bar, pt);
    drag.startPos = bar.pos;
    drag.startCoord = Coord(bar, pt);
    return drag.part == kScrollThumb ? Clamp(bar, bar.pos) : ScrollStep(bar, drag.part, line);
}

int ScrollMove(const ScrollDrag& drag, const ScrollBar& bar, POINT pt) {
    // Only a press on the thumb drags. After an arrow or page press, moving the stylus leaves the
    // position as it is.
    if (drag.part != kScrollThumb) {
        return Clamp(bar, bar.pos);
    }
    return ScrollDragPos(bar, drag.startPos, Coord(bar, pt) - drag.startCoord);
}

void DrawScrollBar(HDC dc, const ScrollBar& bar) {
    int button = ButtonLength(bar);
    ScrollBarLook look;
    look.vertical = bar.vertical;
    // All three parts begin as the whole bar and are then cut along its length, each shared edge
    // set in one assignment so that buttons and track meet without a gap.
    look.back = look.track = look.forward = bar.rect;
    if (bar.vertical) {
        look.back.bottom = look.track.top = bar.rect.top + button;
        look.forward.top = look.track.bottom = bar.rect.bottom - button;
    } else {
        look.back.right = look.track.left = bar.rect.left + button;
        look.forward.left = look.track.right = bar.rect.right - button;
    }
    look.canScroll = ScrollLimit(bar) > 0;
    // The thumb is set only when there is something to scroll; canScroll tells the drawing which
    // case it has.
    if (look.canScroll)
        look.thumb = ScrollThumb(bar);
    DrawFlatScrollBar(dc, look);
}

} // namespace kv::controls
