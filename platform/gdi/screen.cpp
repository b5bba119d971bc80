// The screen: every window's own backing surface, and their composition
// bottom to top into the screen's pixels, of the area changed since the last
// composition only.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi_state.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/hooks.h"

namespace kv::gdi {
namespace {

struct WindowPixels {
    cairo_surface_t* surface = nullptr;
    // Every pixel is opaque (one fill covered it all and nothing translucent
    // was copied in since): composed by plain copy.
    bool opaque = false;
};

struct ScreenState {
    int width = 480;
    int height = 640;
    int dpi = 192;
    cairo_surface_t* surface = nullptr; // the composition
    Pixmap pixels;
    ScreenArea damaged;        // changed since the last composition
    unsigned compositions = 0; // times the damaged area was composed or replaced
    std::unordered_map<HWND, WindowPixels> windows;
};

// Never destroyed: windows may still draw while the process exits, and its
// surfaces stay reachable for leak checkers.
ScreenState& Screen() {
    static ScreenState* screen = new ScreenState;
    return *screen;
}

// An opaque window's shown part copied row by row into the screen: no
// blending, no clip, no pattern.
void CopyRows(cairo_t* cr, cairo_surface_t* window, const RECT& rect, const RECT& shown) {
    cairo_surface_t* screen = cairo_get_target(cr);
    cairo_surface_flush(screen);
    cairo_surface_flush(window);
    uint8_t* to = cairo_image_surface_get_data(screen);
    const uint8_t* from = cairo_image_surface_get_data(window);
    int toStride = cairo_image_surface_get_stride(screen);
    int fromStride = cairo_image_surface_get_stride(window);
    RECT part = shown;
    // Within both surfaces.
    part.right = std::min<LONG>(part.right, rect.left + cairo_image_surface_get_width(window));
    part.bottom = std::min<LONG>(part.bottom, rect.top + cairo_image_surface_get_height(window));
    part.right = std::min<LONG>(part.right, cairo_image_surface_get_width(screen));
    part.bottom = std::min<LONG>(part.bottom, cairo_image_surface_get_height(screen));
    part.left = std::max<LONG>(part.left, 0);
    part.top = std::max<LONG>(part.top, 0);
    if (!to || !from || part.right <= part.left || part.bottom <= part.top)
        return;
    size_t bytes = size_t(part.right - part.left) * 4;
    for (LONG y = part.top; y < part.bottom; ++y)
        std::memcpy(to + size_t(y) * size_t(toStride) + size_t(part.left) * 4,
                    from + size_t(y - rect.top) * size_t(fromStride) +
                        size_t(part.left - rect.left) * 4,
                    bytes);
    cairo_surface_mark_dirty_rectangle(screen, part.left, part.top, part.right - part.left,
                                       part.bottom - part.top);
}

// Whether every pixel of the window's surface within part (screen pixels;
// the window lies at rect) is opaque: a window that was never filled whole
// at once (a dialog whose fill left out its children, a control inside its
// border) is mostly opaque still, and composed where it is by plain copy,
// which gives the same pixels as blending them.
bool OpaqueWithin(cairo_surface_t* surface, const RECT& rect, const RECT& part) {
    int left = part.left - rect.left, top = part.top - rect.top;
    int right = part.right - rect.left, bottom = part.bottom - rect.top;
    if (left < 0 || top < 0 || right > cairo_image_surface_get_width(surface) ||
        bottom > cairo_image_surface_get_height(surface) || right <= left || bottom <= top)
        return false; // beyond the surface nothing was drawn
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    if (!data)
        return false;
    size_t stride = size_t(cairo_image_surface_get_stride(surface));
    for (int y = top; y < bottom; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        uint32_t all = 0xFFFFFFFFu;
        for (int x = left; x < right; ++x)
            all &= row[x];
        if ((all >> 24) != 0xFF)
            return false;
    }
    return true;
}

// Whether a visible top-level window covers the area with opaque pixels of
// its own (nothing below it shows there).
bool Covers(HWND hwnd, const RECT& area) {
    if (!IsWindowVisible(hwnd))
        return false;
    auto it = Screen().windows.find(hwnd);
    RECT rect{};
    if (it == Screen().windows.end() || !GetWindowRect(hwnd, &rect))
        return false;
    if (rect.left > area.left || rect.top > area.top || rect.right < area.right ||
        rect.bottom < area.bottom)
        return false;
    return it->second.opaque || OpaqueWithin(it->second.surface, rect, area);
}

// One shown window's pixels where they show: opaque ones by row copies,
// the others blended over what lies beneath.
void PaintWindow(void* context, HWND hwnd, const RECT& rect, const RECT& shown) {
    auto* cr = static_cast<cairo_t*>(context);
    auto it = Screen().windows.find(hwnd);
    if (it == Screen().windows.end())
        return; // never drawn: transparent
    if (it->second.opaque || OpaqueWithin(it->second.surface, rect, shown)) {
        CopyRows(cr, it->second.surface, rect, shown);
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top);
    cairo_clip(cr);
    cairo_set_source_surface(cr, it->second.surface, rect.left, rect.top);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The shown windows over an area in composition order.
struct ShownWindow {
    HWND hwnd;
    RECT rect;
    RECT shown;
};
struct ShownWindows {
    std::vector<ShownWindow> list;
    bool complete = true; // false: no memory for all of them
};

void Collect(void* context, HWND hwnd, const RECT& rect, const RECT& shown) {
    auto* windows = static_cast<ShownWindows*>(context);
    if (windows->complete && !Grown([&] { windows->list.push_back({hwnd, rect, shown}); }))
        windows->complete = false;
}

// Whether the window's pixels are opaque over the whole area it shows in.
bool CoversWhole(const ShownWindow& w, const RECT& area) {
    if (!EqualRect(&w.shown, &area))
        return false;
    auto it = Screen().windows.find(w.hwnd);
    return it != Screen().windows.end() &&
           (it->second.opaque || OpaqueWithin(it->second.surface, w.rect, w.shown));
}

// One area recomposed: from the topmost top-level window that covers it
// with opaque pixels (white where none does), every window bottom to top
// clipped to it; from the last of them that covers all of it with opaque
// pixels, if one does (a control repainted within its parent), as nothing
// before it shows.
void ComposeArea(cairo_t* cr, const RECT& area) {
    HWND desktop = GetDesktopWindow();
    HWND top = desktop ? GetWindow(desktop, GW_CHILD) : nullptr;
    HWND first = nullptr;
    for (HWND w = top; w && !first; w = GetWindow(w, GW_HWNDNEXT))
        if (Covers(w, area))
            first = w;
    bool covered = first != nullptr;
    if (!first)
        first = top ? GetWindow(top, GW_HWNDLAST) : nullptr;
    static ShownWindows* shown = new ShownWindows; // kept for its memory; never destroyed
    shown->list.clear();
    shown->complete = true;
    if (first)
        kv::win::VisitShownWindows(first, area, Collect, shown);
    size_t from = 0;
    for (size_t i = shown->list.size(); shown->complete && i-- > 0;)
        if (CoversWhole(shown->list[i], area)) {
            from = i;
            covered = true;
            break;
        }
    if (!covered) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
        cairo_fill(cr);
    }
    if (!shown->complete) {
        if (first)
            kv::win::VisitShownWindows(first, area, PaintWindow, cr);
        return;
    }
    for (size_t i = from; i < shown->list.size(); ++i) {
        const ShownWindow& w = shown->list[i];
        if (i == from && from > 0) // opaque, seen above
            CopyRows(cr, Screen().windows.find(w.hwnd)->second.surface, w.rect, w.shown);
        else
            PaintWindow(cr, w.hwnd, w.rect, w.shown);
    }
}

void Damage(const RECT& area) {
    ScreenState& s = Screen();
    RECT clipped{};
    RECT screen{0, 0, s.width, s.height};
    if (IntersectRect(&clipped, &area, &screen))
        AddToArea(s.damaged, clipped);
}

} // namespace

cairo_surface_t* ScreenSurface() {
    ScreenState& s = Screen();
    if (!s.surface) {
        s.surface = NewSurface(s.width, s.height);
        MarkScreenChanged(); // a new surface holds no composition yet
    }
    return s.surface;
}

int ScreenWidth() {
    return Screen().width;
}
int ScreenHeight() {
    return Screen().height;
}
int ScreenDpi() {
    return Screen().dpi;
}
void NoteDrawn(const GdiDc* dc, RECT area) {
    if (!IntersectRect(&area, &area, &dc->clip))
        return;
    if (dc->kind == DcKind::Screen) {
        Damage(area);
        return;
    }
    RECT window{};
    if (dc->kind != DcKind::Window || !IsWindowVisible(dc->hwnd) ||
        !GetWindowRect(dc->hwnd, &window))
        return; // a hidden window's pixels show when it is shown
    OffsetRect(&area, window.left, window.top);
    Damage(area);
}

cairo_surface_t* WindowSurface(HWND hwnd) {
    RECT rect{};
    if (!hwnd || !GetWindowRect(hwnd, &rect))
        return nullptr;
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    w = w < 0 ? 0 : w > 16384 ? 16384 : w;
    h = h < 0 ? 0 : h > 16384 ? 16384 : h;
    auto& windows = Screen().windows;
    auto it = windows.find(hwnd);
    if (it != windows.end()) {
        cairo_surface_t* old = it->second.surface;
        if (cairo_image_surface_get_width(old) == w && cairo_image_surface_get_height(old) == h)
            return cairo_surface_reference(old);
        // Resized: keep what was drawn, at the top left. A window whose
        // surface cannot be had is not drawn.
        cairo_surface_t* grown = NewSurface(w, h);
        if (!grown)
            return nullptr;
        cairo_t* cr = cairo_create(grown);
        cairo_set_source_surface(cr, old, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(old);
        it->second = WindowPixels{grown, false};
        return cairo_surface_reference(grown);
    }
    cairo_surface_t* surface = NewSurface(w, h); // transparent until painted
    if (!surface)
        return nullptr;
    if (!Grown([&] { windows[hwnd] = WindowPixels{surface, false}; })) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return cairo_surface_reference(surface);
}

void NoteOpaqueFill(GdiDc* dc, const RECT& filled) {
    if (dc->kind != DcKind::Window)
        return;
    auto it = Screen().windows.find(dc->hwnd);
    if (it == Screen().windows.end() || it->second.surface != dc->target)
        return;
    RECT r{filled.left + dc->originX, filled.top + dc->originY, filled.right + dc->originX,
           filled.bottom + dc->originY};
    IntersectRect(&r, &r, &dc->clip);
    RECT all{0, 0, cairo_image_surface_get_width(dc->target),
             cairo_image_surface_get_height(dc->target)};
    if (EqualRect(&r, &all))
        it->second.opaque = true;
}

void NoteTranslucentCopy(GdiDc* dc) {
    if (dc->kind != DcKind::Window)
        return;
    auto it = Screen().windows.find(dc->hwnd);
    if (it != Screen().windows.end() && it->second.surface == dc->target)
        it->second.opaque = false;
}

void SetScreen(int width, int height, int dpi) {
    ScreenState& s = Screen();
    if (width <= 0 || height <= 0 || dpi <= 0)
        return;
    s.width = width;
    s.height = height;
    s.dpi = dpi;
    if (s.surface)
        cairo_surface_destroy(s.surface);
    s.surface = nullptr;
    MarkScreenChanged();
}

ScreenImage ComposeScreenImage() {
    ScreenState& s = Screen();
    // Without memory for the screen there is no picture.
    if (!ScreenSurface())
        return {};
    ScreenImage image{nullptr, s.width, s.height, cairo_image_surface_get_stride(s.surface),
                      s.damaged};
    if (s.damaged.count > 0) {
        cairo_t* cr = cairo_create(s.surface);
        for (int i = 0; i < s.damaged.count; ++i)
            ComposeArea(cr, s.damaged.rects[i]);
        cairo_destroy(cr);
        // The screen is opaque, so its premultiplied pixels are the straight ones.
        cairo_surface_flush(s.surface);
    }
    s.damaged = ScreenArea{};
    ++s.compositions;
    image.pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s.surface));
    return image;
}

const Pixmap& ComposeScreen() {
    ScreenState& s = Screen();
    MarkScreenChanged();
    ScreenImage image = ComposeScreenImage();
    // Without memory for the picture the last one stays.
    if (image.pixels == nullptr ||
        !Grown([&] { s.pixels.pixels.resize(size_t(image.width) * size_t(image.height)); }))
        return s.pixels;
    const auto* data = reinterpret_cast<const uint8_t*>(image.pixels);
    s.pixels.width = image.width;
    s.pixels.height = image.height;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&s.pixels.pixels[size_t(y) * size_t(image.width)],
                    data + size_t(y) * size_t(image.stride), size_t(image.width) * 4);
    return s.pixels;
}

void DamageScreen(const RECT& area) {
    Damage(area);
}

bool ScreenChanged() {
    return Screen().damaged.count > 0;
}

void MarkScreenChanged() {
    ScreenState& s = Screen();
    s.damaged = ScreenArea{};
    ++s.compositions;
    AddToArea(s.damaged, RECT{0, 0, s.width, s.height});
}

unsigned CompositionCount() {
    return Screen().compositions;
}

ScreenArea DamagedScreenArea() {
    return Screen().damaged;
}

void ForgetWindow(HWND hwnd) {
    auto& windows = Screen().windows;
    auto it = windows.find(hwnd);
    if (it == windows.end())
        return;
    cairo_surface_destroy(it->second.surface);
    windows.erase(it);
    RECT rect{};
    if (IsWindowVisible(hwnd) && GetWindowRect(hwnd, &rect))
        Damage(rect);
}

bool WriteScreenPng(const char* path) {
    if (!path)
        return false;
    ComposeScreen();
    cairo_surface_t* screen = ScreenSurface();
    return screen && cairo_surface_write_to_png(screen, path) == CAIRO_STATUS_SUCCESS;
}

} // namespace kv::gdi
