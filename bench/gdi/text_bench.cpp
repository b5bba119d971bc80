// Drawing list-cell labels: the same 20 texts again (our layouts from the
// cache) and always new texts (a layout built for each), each in turn with
// Pango drawing the same texts in the same font, size and cells, ellipsized
// at the cell's end: the peer keeps its 20 layouts for the first and builds
// one per text for the second.
#include <string>
#include <vector>

#include "bench/support/interleaved.h"
#include "bench/support/pango_peer.h"
#include "win32/gdi.h"
#include "win32/internal/gdi_bridge.h"

namespace {

constexpr int kCellWidth = 240, kCellHeight = 30, kFontPixels = 21;

// A memory device context draws only into the bitmap selected into it, so the bitmap goes in
// before any text is drawn; font and background mode are set once here and hold for every later
// DrawRows.
struct Cells {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    Cells() {
        kv::gdi::SetScreen(480, 640, 192);
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(480, 640, 1, 32, nullptr);
        SelectObject(dc, bitmap);
        LOGFONTW lf{};
        // A negative height asks for 21 pixels of character height; a positive one would count the
        // whole cell, internal leading included, and give smaller glyphs.
        lf.lfHeight = -kFontPixels;
        std::u16string face = u"Tahoma";
        // copy writes no terminator; the zeroed LOGFONTW supplies it.
        face.copy(lf.lfFaceName, face.size());
        font = CreateFontIndirectW(&lf);
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
};

// Stacks one cell per text and returns to the top once the next cell would end below 640. Twenty
// texts end at 600 and leave the next bottom at 630, so they never wrap; a 22nd would need 660 and
// starts again at 0.
void DrawRows(HDC dc, const std::vector<std::u16string>& texts) {
    RECT r{0, 0, kCellWidth, kCellHeight};
    for (const std::u16string& text : texts) {
        DrawTextW(dc, text.c_str(), int(text.size()), &r,
                  DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        OffsetRect(&r, 0, kCellHeight);
        if (r.bottom > 640)
            r = RECT{0, 0, kCellWidth, kCellHeight};
    }
}

std::string Utf8(const std::u16string& text) {
    return std::string(text.begin(), text.end()); // the texts are ASCII
}

struct PeerCells {
    // Must stay declared before cr, whose initializer reads it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 480, 640);
    cairo_t* cr = cairo_create(surface);

    // The caller owns the returned layout and releases it with g_object_unref. Ellipsizing takes
    // effect only because a width is set.
    PangoLayout* Layout(const std::u16string& text) {
        PangoLayout* layout = kv::bench::PeerLayout(Utf8(text).c_str(), kFontPixels);
        pango_layout_set_width(layout, kCellWidth * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        return layout;
    }
    void Draw(PangoLayout* layout, int row) {
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // Centers the text in its cell: row 2 with a height of 24 starts at 60 + 3 = 63. Rows
        // don't wrap here, and row 19 ends at 600.
        cairo_move_to(cr, 0, row * kCellHeight + (kCellHeight - h) / 2);
        pango_cairo_show_layout(cr, layout);
    }
};

// The serial carries on between calls, so no text repeats: the first call ends in Item 20, the
// next starts at Item 21.
std::vector<std::u16string> NewTexts(unsigned* serial) {
    std::vector<std::u16string> texts(20);
    for (auto& t : texts) {
        std::string n = std::to_string(++*serial);
        t = u"\\Windows\\Start Menu\\Programs\\Item " + std::u16string(n.begin(), n.end());
    }
    return texts;
}

} // namespace

int main() {
    Cells cells;
    PeerCells peer;
    std::vector<std::u16string> same;
    for (int i = 0; i < 20; ++i)
        same.push_back(u"\\Windows\\Start Menu\\Programs\\Item " + std::u16string(1, u'A' + i));
    std::vector<PangoLayout*> kept;
    for (const std::u16string& text : same)
        kept.push_back(peer.Layout(text));
    kv::bench::Compare("20 labels drawn again", {"DrawTextW", [&] { DrawRows(cells.dc, same); }},
                       {"Pango, layouts kept", [&] {
                            for (size_t i = 0; i < kept.size(); ++i)
                                peer.Draw(kept[i], int(i));
                        }});

    // Separate serials give both sides the same sequence of texts, however their runs alternate.
    unsigned ourSerial = 0, peerSerial = 0;
    std::vector<std::u16string> ourTexts, peerTexts;
    kv::bench::Compare("20 new labels",
                       {"DrawTextW", [&] { DrawRows(cells.dc, ourTexts); },
                        [&] { ourTexts = NewTexts(&ourSerial); }},
                       {"Pango, a layout each",
                        [&] {
                            int row = 0;
                            for (const std::u16string& text : peerTexts) {
                                PangoLayout* layout = peer.Layout(text);
                                peer.Draw(layout, row++);
                                // Released within the run, so a layout's cost covers building,
                                // drawing and freeing.
                                g_object_unref(layout);
                            }
                        },
                        [&] { peerTexts = NewTexts(&peerSerial); }});
    for (PangoLayout* layout : kept)
        g_object_unref(layout);
    return 0;
}
