// The shown windows over an area of the screen in composition order, for
// GDI to compose: one walk of the window tree, no look-up per relation.
#include <algorithm>

#include "platform/win/window_state.h"
#include "win32/internal/hooks.h"

namespace kv::win {
namespace {

RECT Within(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// w is shown at rect (screen pixels); its subtree within clip, the window
// first, then its children bottom to top, each clipped to w's client area.
void VisitSubtree(const Window& w, const RECT& rect, const RECT& clip, ShownWindowVisitor visit,
                  void* context) {
    RECT shown = Within(rect, clip);
    if (Empty(shown))
        return; // the children lie within it
    visit(context, w.handle, rect, shown);
    if (w.children.empty())
        return;
    int frame = FrameWidth(w);
    POINT origin{rect.left + frame, rect.top + frame};
    RECT client = ClientRectOf(w);
    RECT inner = Within(RECT{client.left + origin.x, client.top + origin.y, client.right + origin.x,
                             client.bottom + origin.y},
                        clip);
    if (Empty(inner))
        return;
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
        if (const Window* child = Find(*it); child && (child->style & WS_VISIBLE)) {
            const RECT& r = child->rect; // in w's client coordinates
            VisitSubtree(
                *child,
                RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y},
                inner, visit, context);
        }
}

} // namespace

void VisitShownWindows(HWND first, const RECT& area, ShownWindowVisitor visit, void* context) {
    const std::vector<HWND>& tops = S().topLevels;
    auto from = std::find(tops.begin(), tops.end(), first);
    if (from == tops.end())
        return;
    // topLevels is topmost first: from first up to the top.
    for (auto it = std::make_reverse_iterator(from + 1); it != tops.rend(); ++it)
        if (const Window* w = Find(*it); w && (w->style & WS_VISIBLE))
            VisitSubtree(*w, ScreenRect(*w), area, visit, context);
}

} // namespace kv::win
