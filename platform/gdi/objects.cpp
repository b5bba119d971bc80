// GDI objects: bitmaps, brushes, pens and fonts, their handles, selection
// into device contexts and deletion.
#include <cstring>
#include <unordered_set>

#include "platform/gdi/gdi_state.h"
#include "win32/internal/gdi_bridge.h"

namespace kv::gdi {

namespace {

// Tracks GDI objects by address: a handle is the object's own pointer, and a lookup finds it in
// this set before reading through it. Creation registers an object here and DeleteObject takes it
// out. An object still selected at that point is only marked, and the last Release frees it, so
// Hold and Release must be paired. Stock objects are made on first request and are left alone by
// DeleteObject.
std::unordered_set<GdiObject*>& Live() {
    // Never destroyed, so that what lives to the end stays reachable.
    static std::unordered_set<GdiObject*>* live = new std::unordered_set<GdiObject*>;
    return *live;
}

// Objects deleted while selected: they have left Live() but still hold memory. DeleteObject adds
// one, and the Release that frees the object takes it off.
int& PendingCount() {
    static int pending = 0;
    return pending;
}

// Touches neither Live() nor PendingCount(), so the caller settles both first. The kind decides
// which derived type is deleted, so it must match the type the object was created as.
void Free(GdiObject* object) {
    switch (object->kind) {
    case ObjectKind::Bitmap: {
        auto* bitmap = static_cast<GdiBitmap*>(object);
        cairo_surface_destroy(bitmap->surface);
        delete bitmap;
        break;
    }
    case ObjectKind::Brush: delete static_cast<GdiBrush*>(object); break;
    case ObjectKind::Pen: delete static_cast<GdiPen*>(object); break;
    case ObjectKind::Font: {
        auto* font = static_cast<GdiFont*>(object);
        // The hook is optional and receives the font itself, so it has to run before the delete.
        if (font->freeResources)
            font->freeResources(font);
        delete font;
        break;
    }
    }
}

GdiBrush* MakeBrush(COLORREF color, bool hollow, bool stock) {
    auto* brush = new GdiBrush{};
    brush->kind = ObjectKind::Brush;
    // Drops the top byte of the COLORREF: 0x02FF8040 is stored as 0xFF8040.
    brush->color = color & 0xFFFFFF;
    brush->hollow = hollow;
    brush->stock = stock;
    RegisterObject(brush);
    return brush;
}

GdiPen* MakePen(int style, int width, COLORREF color, bool stock) {
    auto* pen = new GdiPen{};
    pen->kind = ObjectKind::Pen;
    pen->style = style;
    // A width of 0 or less becomes 1.
    pen->width = width < 1 ? 1 : width;
    pen->color = color & 0xFFFFFF;
    pen->stock = stock;
    RegisterObject(pen);
    return pen;
}

} // namespace

bool RegisterObject(GdiObject* object) {
    return Grown([&] { Live().insert(object); });
}

// Only the pointer's value is compared, so a handle that is not in the set is never dereferenced.
GdiObject* LiveObject(HGDIOBJ handle) {
    auto* object = static_cast<GdiObject*>(handle);
    return object && Live().count(object) ? object : nullptr;
}

// A live object of another kind gives null too, which makes the cast valid; LiveBrush and LiveFont
// work alike.
GdiBitmap* LiveBitmap(HGDIOBJ handle) {
    GdiObject* object = LiveObject(handle);
    return object && object->kind == ObjectKind::Bitmap ? static_cast<GdiBitmap*>(object) : nullptr;
}

GdiBrush* LiveBrush(HGDIOBJ handle) {
    GdiObject* object = LiveObject(handle);
    return object && object->kind == ObjectKind::Brush ? static_cast<GdiBrush*>(object) : nullptr;
}

GdiFont* LiveFont(HGDIOBJ handle) {
    GdiObject* object = LiveObject(handle);
    return object && object->kind == ObjectKind::Font ? static_cast<GdiFont*>(object) : nullptr;
}

// Accepts sides from 0 to 16384. The record owns its surface, and Free destroys both.
GdiBitmap* NewBitmap(int width, int height, int bitsPerPixel) {
    if (width < 0 || height < 0 || width > 16384 || height > 16384)
        return nullptr;
    cairo_surface_t* surface = NewSurface(width, height);
    if (!surface)
        return nullptr;
    auto* bitmap = new (std::nothrow) GdiBitmap{};
    if (!bitmap) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    bitmap->kind = ObjectKind::Bitmap;
    bitmap->width = width;
    bitmap->height = height;
    // Any depth but 1 is recorded as 32.
    bitmap->bitsPerPixel = bitsPerPixel == 1 ? 1 : 32;
    bitmap->surface = surface;
    // New bitmaps are black, as on the device.
    cairo_t* cr = cairo_create(bitmap->surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The bitmap is not in Live() here, so DeleteObject would refuse it; surface and record are
    // freed by hand.
    if (!RegisterObject(bitmap)) {
        cairo_surface_destroy(surface);
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

void Hold(GdiObject* object) {
    if (object)
        ++object->selections;
}

void Release(GdiObject* object) {
    if (!object)
        return;
    // Selected twice and then deleted, an object survives the first Release (count 1) and is freed
    // by the second (count 0). Without a pending delete it stays live at count 0.
    --object->selections;
    if (object->selections <= 0 && object->deletePending) {
        --PendingCount();
        Free(object);
    }
}

GdiBrush* StockBrush(int index) {
    static GdiBrush* brushes[6] = {};
    static const COLORREF kColors[6] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                        RGB(64, 64, 64),    RGB(0, 0, 0),       RGB(0, 0, 0)};
    if (index < WHITE_BRUSH || index > NULL_BRUSH)
        return nullptr;
    // Made once and then shared, so repeated requests return the same handle.
    if (!brushes[index])
        brushes[index] = MakeBrush(kColors[index], index == NULL_BRUSH, true);
    return brushes[index];
}

GdiPen* StockPen(int index) {
    static GdiPen* pens[3] = {};
    if (index < WHITE_PEN || index > NULL_PEN)
        return nullptr;
    // Pen indices follow the brush ones, so they are shifted to start at 0: BLACK_PEN, one above
    // WHITE_PEN, uses slot 1.
    int i = index - WHITE_PEN;
    if (!pens[i]) {
        static const COLORREF kColors[3] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0)};
        pens[i] = MakePen(index == NULL_PEN ? PS_NULL : PS_SOLID, 1, kColors[i], true);
    }
    return pens[i];
}

GdiBitmap* StockMonoBitmap() {
    static GdiBitmap* bitmap = nullptr;
    if (!bitmap) {
        // On failure the pointer stays null, so the next call tries again.
        bitmap = NewBitmap(1, 1, 1);
        if (!bitmap)
            return nullptr;
        // NewBitmap makes ordinary bitmaps; the mark keeps DeleteObject from freeing this shared
        // one and LiveTableCount from counting it.
        bitmap->stock = true;
        // A memory context's initial bitmap is white.
        cairo_t* cr = cairo_create(bitmap->surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    return bitmap;
}

// Each call makes a separate brush, yet the stock mark means DeleteObject reports success without
// freeing it.
HBRUSH CreateStockBrush(COLORREF color) {
    return MakeBrush(color, false, true);
}

// Three live objects, one of them stock, plus one pending delete count as 3.
int LiveTableCount() {
    int count = PendingCount();
    for (GdiObject* object : Live())
        count += object->stock ? 0 : 1;
    return count;
}

bool IsBitmap(HGDIOBJ object) {
    return LiveBitmap(object) != nullptr;
}

} // namespace kv::gdi

using namespace kv::gdi;

// Stricter than NewBitmap: an empty side or a depth other than 1 or 32 is refused. Null bits leave
// the bitmap black.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32) || width <= 0 || height <= 0)
        return nullptr;
    GdiBitmap* bitmap = NewBitmap(width, height, int(bitsPerPixel));
    if (!bitmap)
        return nullptr;
    if (bits) {
        // Rows are padded to 16 bits (monochrome) or 32 bits, top-down.
        cairo_surface_flush(bitmap->surface);
        auto* data = cairo_image_surface_get_data(bitmap->surface);
        int stride = cairo_image_surface_get_stride(bitmap->surface);
        const auto* in = static_cast<const uint8_t*>(bits);
        // A monochrome row 17 pixels wide takes (17 + 15) / 16 = 2 words, so 4 bytes; at 32 bits
        // it takes 68.
        int rowBytes = bitsPerPixel == 1 ? ((width + 15) / 16) * 2 : width * 4;
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
            const uint8_t* src = in + size_t(y) * size_t(rowBytes);
            for (int x = 0; x < width; ++x) {
                if (bitsPerPixel == 1) {
                    // The highest bit is the leftmost pixel: x = 10 reads byte 1 shifted right by
                    // 5.
                    bool white = (src[x / 8] >> (7 - x % 8)) & 1;
                    row[x] = white ? 0xFFFFFFFFu : 0xFF000000u;
                } else {
                    uint32_t v;
                    // Copied bytewise because the caller's buffer need not be aligned for
                    // uint32_t.
                    std::memcpy(&v, src + x * 4, 4);
                    row[x] = 0xFF000000u | (v & 0xFFFFFF); // BGRA bytes: 0x00RRGGBB
                }
            }
        }
        // Cairo must be told that the pixels were written directly, or it may go on using what it
        // had cached.
        cairo_surface_mark_dirty(bitmap->surface);
    }
    return bitmap;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return MakeBrush(color, false, false);
}

HPEN CreatePen(int style, int width, COLORREF color) {
    return MakePen(style, width, color, false);
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = LiveObject(handle);
    if (!object)
        return FALSE;
    // Programs may delete stock objects; that succeeds and changes nothing.
    if (object->stock)
        return TRUE;
    // Erased before anything is freed, so the set never holds a pointer to a freed record and the
    // handle stops working even while the object is selected.
    Live().erase(object);
    if (object->selections > 0) {
        // Still selected: the handle is gone, the record lives until released.
        object->deletePending = true;
        ++PendingCount();
        return TRUE;
    }
    Free(object);
    return TRUE;
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID out) {
    GdiObject* object = LiveObject(handle);
    if (!object)
        return 0;
    switch (object->kind) {
    case ObjectKind::Bitmap: {
        auto* bitmap = static_cast<GdiBitmap*>(object);
        // A null buffer asks for the size needed, whatever size was passed; with a buffer too
        // small nothing is written and 0 is returned.
        if (!out)
            return int(sizeof(BITMAP));
        if (size < int(sizeof(BITMAP)))
            return 0;
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = bitmap->width;
        bm.bmHeight = bitmap->height;
        bm.bmBitsPixel = WORD(bitmap->bitsPerPixel);
        bm.bmPlanes = 1;
        // The same row size CreateBitmap reads: 4 bytes for a monochrome width of 17.
        bm.bmWidthBytes =
            bitmap->bitsPerPixel == 1 ? ((bitmap->width + 15) / 16) * 2 : bitmap->width * 4;
        bm.bmBits = nullptr;
        std::memcpy(out, &bm, sizeof bm);
        return int(sizeof bm);
    }
    case ObjectKind::Font: {
        auto* font = static_cast<GdiFont*>(object);
        if (!out)
            return int(sizeof(LOGFONTW));
        if (size < int(sizeof(LOGFONTW)))
            return 0;
        std::memcpy(out, &font->logFont, sizeof(LOGFONTW));
        return int(sizeof(LOGFONTW));
    }
    case ObjectKind::Brush:
    case ObjectKind::Pen: return 0;
    }
    return 0;
}
