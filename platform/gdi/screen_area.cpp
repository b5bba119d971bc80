// Areas of the screen kept as a few rectangles: what changed since the last
// composition. Rectangles may overlap (the overlap is recomposed twice,
// which gives the same pixels).
#include <algorithm>

#include "platform/gdi/gdi_state.h"

namespace kv::gdi {
namespace {

bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Bounds(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

long long Size(const RECT& r) {
    return (long long)(r.right - r.left) * (long long)(r.bottom - r.top);
}

// Whether one rectangle of their bounds holds two no worse than both: one
// within the other, neighbours along a whole side, or much overlapped.
bool Join(const RECT& a, const RECT& b) {
    bool meet = a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    return meet && Size(Bounds(a, b)) <= Size(a) + Size(b);
}

void RemoveAt(ScreenArea& area, int i) {
    area.rects[i] = area.rects[area.count - 1];
    --area.count;
}

} // namespace

void AddToArea(ScreenArea& area, const RECT& added) {
    if (Empty(added))
        return;
    RECT r = added;
    for (;;) {
        int meeting = -1;
        for (int i = 0; i < area.count && meeting < 0; ++i)
            if (Join(area.rects[i], r))
                meeting = i;
        if (meeting < 0 && area.count == kMostScreenAreaRects) {
            long long least = 0;
            for (int i = 0; i < area.count; ++i) {
                long long growth = Size(Bounds(area.rects[i], r)) - Size(area.rects[i]);
                if (meeting < 0 || growth < least) {
                    meeting = i;
                    least = growth;
                }
            }
        }
        if (meeting < 0)
            break;
        r = Bounds(r, area.rects[meeting]);
        RemoveAt(area, meeting);
    }
    area.rects[area.count++] = r;
}

} // namespace kv::gdi
