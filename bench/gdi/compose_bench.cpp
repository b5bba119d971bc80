// A full repaint of the 480 x 640 screen: a full-screen window with a grid of
// 40 children, each filled and labelled, then composed; and the composition
// alone. In turn with each, a plain Cairo and Pango peer that draws the same
// fills and labels into surfaces of its own and copies them onto a screen
// surface. Then two small changes, one child (a list row) repainted and a
// caret blinking in another, each recomposed where it changed: beside the
// peer painting the same and copying the same area, and beside our own
// recomposition of the whole screen after the same change. Prints the
// medians and the ratios.
#include <cairo.h>

#include <vector>

#include "bench/support/interleaved.h"
#include "bench/support/pango_peer.h"
#include "win32/gdi.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/window.h"

namespace {

const int kWidth = 480, kHeight = 640;
const WCHAR kClass[] = u"KvBenchWindow";

LRESULT CALLBACK Plain(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND || msg == WM_PAINT || msg == WM_NCPAINT) {
        ValidateRect(hwnd, nullptr);
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

struct Scene {
    HWND top = nullptr;
    std::vector<HWND> children;
};

Scene& TheScene() {
    static Scene scene = [] {
        kv::gdi::SetScreen(kWidth, kHeight, 192);
        WNDCLASSW wc{};
        wc.lpfnWndProc = Plain;
        wc.lpszClassName = kClass;
        RegisterClassW(&wc);
        Scene s;
        s.top = CreateWindowExW(0, kClass, u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                nullptr, nullptr, nullptr, nullptr);
        // 4 x 10 controls of 110 x 56 pixels.
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 4; ++col)
                s.children.push_back(CreateWindowExW(0, kClass, u"", WS_CHILD | WS_VISIBLE,
                                                     8 + col * 118, 8 + row * 62, 110, 56, s.top,
                                                     nullptr, nullptr, nullptr));
        return s;
    }();
    return scene;
}

void PaintWindow(HWND w, COLORREF color, const WCHAR* label) {
    HDC dc = GetDC(w);
    RECT r{};
    GetClientRect(w, &r);
    FillRect(dc, &r, GetStockObject(color == 0 ? WHITE_BRUSH : LTGRAY_BRUSH));
    if (label) {
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    ReleaseDC(w, dc);
}

void OursFullRepaint() {
    Scene& s = TheScene();
    PaintWindow(s.top, 0, nullptr);
    for (HWND child : s.children)
        PaintWindow(child, 1, u"Shortcut");
    kv::bench::Keep(kv::gdi::ComposeScreenImage().pixels);
}

void OursComposeOnly() {
    kv::gdi::MarkScreenChanged();
    kv::bench::Keep(kv::gdi::ComposeScreenImage().pixels);
}

// The small changes: the row is child 13, the caret a bar of 2 x 30 pixels
// in child 22, drawn and taken away in turn.
const size_t kRow = 13, kCaretWindow = 22;
const RECT kCaret{20, 13, 22, 43};

void RepaintRow() {
    PaintWindow(TheScene().children[kRow], 1, u"Shortcut");
}

void BlinkCaret() {
    static bool shown = false;
    shown = !shown;
    HWND w = TheScene().children[kCaretWindow];
    HDC dc = GetDC(w);
    FillRect(dc, &kCaret, GetStockObject(shown ? BLACK_BRUSH : LTGRAY_BRUSH));
    ReleaseDC(w, dc);
}

void ComposeDamaged() {
    kv::bench::Keep(kv::gdi::ComposeScreenImage().pixels);
}

void ComposeWhole() {
    kv::gdi::MarkScreenChanged();
    kv::bench::Keep(kv::gdi::ComposeScreenImage().pixels);
}

// The peer: the same windows as surfaces of their own, drawn with Cairo
// (the same fills) and Pango (the same label, font and size, centred), and
// composed onto the screen surface by copies of the painted surfaces.
struct Peer {
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_surface_t* top = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    std::vector<cairo_surface_t*> children;
    std::vector<RECT> places;
    // Laid out once, as ours keeps its layouts.
    PangoLayout* label = kv::bench::PeerLayout("Shortcut", 21);
    Peer() {
        for (HWND child : TheScene().children) {
            RECT r{};
            GetWindowRect(child, &r);
            places.push_back(r);
            children.push_back(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.right - r.left,
                                                          r.bottom - r.top));
        }
    }
    void Paint() {
        cairo_t* cr = cairo_create(top);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        for (cairo_surface_t* child : children)
            PaintChild(child);
    }
    void PaintChild(cairo_surface_t* child) {
        int textWidth = 0, textHeight = 0;
        pango_layout_get_pixel_size(label, &textWidth, &textHeight);
        int w = cairo_image_surface_get_width(child), h = cairo_image_surface_get_height(child);
        cairo_t* cr = cairo_create(child);
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, (w - textWidth) / 2, (h - textHeight) / 2);
        pango_cairo_show_layout(cr, label);
        cairo_destroy(cr);
    }
    void PaintRow() { PaintChild(children[kRow]); }
    void BlinkCaret() {
        static bool shown = false;
        shown = !shown;
        cairo_t* cr = cairo_create(children[kCaretWindow]);
        double grey = shown ? 0 : 0.75;
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_rectangle(cr, kCaret.left, kCaret.top, kCaret.right - kCaret.left,
                        kCaret.bottom - kCaret.top);
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    // The screen's area recomposed as Compose does it, clipped to the area.
    void ComposeArea(RECT area) {
        cairo_t* cr = cairo_create(screen);
        cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, top, 0, 0);
        cairo_paint(cr);
        for (size_t i = 0; i < children.size(); ++i) {
            RECT shown{};
            if (!IntersectRect(&shown, &area, &places[i]))
                continue;
            cairo_set_source_surface(cr, children[i], places[i].left, places[i].top);
            cairo_rectangle(cr, shown.left, shown.top, shown.right - shown.left,
                            shown.bottom - shown.top);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(screen);
        kv::bench::Keep(cairo_image_surface_get_data(screen));
    }
    RECT CaretArea() const {
        RECT r = kCaret;
        OffsetRect(&r, places[kCaretWindow].left, places[kCaretWindow].top);
        return r;
    }
    void Compose() {
        cairo_t* cr = cairo_create(screen);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, top, 0, 0);
        cairo_paint(cr);
        for (size_t i = 0; i < children.size(); ++i) {
            cairo_set_source_surface(cr, children[i], places[i].left, places[i].top);
            cairo_rectangle(cr, places[i].left, places[i].top, places[i].right - places[i].left,
                            places[i].bottom - places[i].top);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(screen);
        kv::bench::Keep(cairo_image_surface_get_data(screen));
    }
};

} // namespace

int main() {
    Peer peer;
    kv::bench::Rounds rounds{9, 0.1};
    kv::bench::Compare("full repaint of the 480 x 640 screen (41 fills, 40 labels, composed)",
                       {"ours", OursFullRepaint},
                       {"plain Cairo and Pango",
                        [&] {
                            peer.Paint();
                            peer.Compose();
                        }},
                       rounds, 1.5);
    OursFullRepaint();
    peer.Paint();
    kv::bench::Compare("composition alone of the painted windows", {"ours", OursComposeOnly},
                       {"plain Cairo copies", [&] { peer.Compose(); }}, rounds);

    ComposeDamaged();
    kv::bench::Compare("one row repainted, recomposed where it changed",
                       {"ours",
                        [] {
                            RepaintRow();
                            ComposeDamaged();
                        }},
                       {"plain Cairo and Pango, the same area copied",
                        [&] {
                            peer.PaintRow();
                            peer.ComposeArea(peer.places[kRow]);
                        }},
                       rounds);
    kv::bench::Compare("one row repainted: the damaged area recomposed against the whole screen",
                       {"damaged area",
                        [] {
                            RepaintRow();
                            ComposeDamaged();
                        }},
                       {"whole screen",
                        [] {
                            RepaintRow();
                            ComposeWhole();
                        }},
                       rounds);
    kv::bench::Compare("a caret blink, recomposed where it changed",
                       {"ours",
                        [] {
                            BlinkCaret();
                            ComposeDamaged();
                        }},
                       {"plain Cairo, the same area copied",
                        [&] {
                            peer.BlinkCaret();
                            peer.ComposeArea(peer.CaretArea());
                        }},
                       rounds);
    kv::bench::Compare("a caret blink: the damaged area recomposed against the whole screen",
                       {"damaged area",
                        [] {
                            BlinkCaret();
                            ComposeDamaged();
                        }},
                       {"whole screen",
                        [] {
                            BlinkCaret();
                            ComposeWhole();
                        }},
                       rounds);
    return 0;
}
