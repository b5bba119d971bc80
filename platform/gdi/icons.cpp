// Icons: a colour image and a monochrome mask (white transparent, black
// opaque), copied from the caller's bitmaps, drawn with the mask as alpha;
// or a premultiplied image shared with image lists, pictures and other
// icons, its mask made from its alpha when asked for.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_state.h"
#include "platform/image/decoders.h"
#include "win32/internal/gdi_bridge.h"

namespace kv::gdi {
namespace {

// Icons live in slots of blocks that are kept for the process: a handle is
// the address of its slot's icon, live while the slot is taken, so that
// making and destroying an icon allocates nothing once the blocks suffice.
// A freed slot is taken again first, as the heap would reuse an address.
struct IconSlot {
    GdiIcon icon; // first: the handle's address is the slot's
    bool live = false;
    IconSlot* nextFree = nullptr;
};

struct IconTable {
    struct Block {
        IconSlot* slots;
        size_t count;
    };
    std::vector<Block> blocks; // each twice the size of the one before
    IconSlot* free = nullptr;
    int live = 0;
};

IconTable& Table() {
    // Never destroyed, so that what lives to the end stays reachable.
    static IconTable* table = new IconTable;
    return *table;
}

// A cleared icon in a slot of its own; nullptr without memory for one.
GdiIcon* TakeSlot() {
    IconTable& table = Table();
    if (!table.free) {
        size_t count = size_t(64) << std::min<size_t>(table.blocks.size(), 10);
        auto* slots = new (std::nothrow) IconSlot[count];
        if (!slots || !Grown([&] { table.blocks.push_back({slots, count}); })) {
            delete[] slots;
            return nullptr;
        }
        for (size_t i = count; i-- > 0;) {
            slots[i].nextFree = table.free;
            table.free = &slots[i];
        }
    }
    IconSlot* slot = table.free;
    table.free = slot->nextFree;
    slot->icon = GdiIcon{};
    slot->live = true;
    ++table.live;
    return &slot->icon;
}

void FreeSlot(GdiIcon* icon) {
    IconTable& table = Table();
    auto* slot = reinterpret_cast<IconSlot*>(icon);
    slot->live = false;
    slot->nextFree = table.free;
    table.free = slot;
    --table.live;
}

// The top-left width x height of a surface (rows from top), black beyond it;
// nullptr without memory.
cairo_surface_t* Crop(cairo_surface_t* source, int top, int width, int height) {
    cairo_surface_t* out = NewSurface(width, height);
    if (!out)
        return nullptr;
    cairo_t* cr = cairo_create(out);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, -top);
    cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(source),
                    cairo_image_surface_get_height(source) - top);
    cairo_fill(cr);
    cairo_destroy(cr);
    return out;
}

uint32_t* Row(cairo_surface_t* s, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                       size_t(y) * size_t(cairo_image_surface_get_stride(s)));
}

bool Compose(GdiIcon* icon) {
    icon->composed = NewSurface(icon->width, icon->height);
    if (!icon->composed)
        return false;
    cairo_surface_flush(icon->color);
    cairo_surface_flush(icon->mask);
    for (int y = 0; y < icon->height; ++y) {
        const uint32_t* color = Row(icon->color, y);
        const uint32_t* mask = Row(icon->mask, y);
        uint32_t* out = Row(icon->composed, y);
        for (int x = 0; x < icon->width; ++x)
            out[x] = mask[x] == 0xFFFFFFFFu ? 0u : color[x]; // the mask is quantized
    }
    cairo_surface_mark_dirty(icon->composed);
    return true;
}

void DestroySurfaces(cairo_surface_t* a, cairo_surface_t* b, cairo_surface_t* c) {
    for (cairo_surface_t* s : {a, b, c})
        if (s)
            cairo_surface_destroy(s);
}

// The surfaces an icon holds: one reference each, one for both when its
// colour image is its composed image.
void ReleaseSurfaces(GdiIcon* icon) {
    DestroySurfaces(icon->color, icon->mask,
                    icon->composed == icon->color ? nullptr : icon->composed);
}

// Takes color and mask (either may be nullptr, an allocation that failed); a
// mask made of black and white only needs no quantizing. nullptr when the
// icon cannot be made, the surfaces then released.
GdiIcon* NewIcon(int width, int height, cairo_surface_t* color, cairo_surface_t* mask,
                 bool maskIsMono = false) {
    GdiIcon* icon = color && mask ? TakeSlot() : nullptr;
    if (!icon) {
        DestroySurfaces(color, mask, nullptr);
        return nullptr;
    }
    icon->width = width;
    icon->height = height;
    icon->color = color;
    icon->mask = mask;
    if (!maskIsMono)
        QuantizeMono(mask, RECT{0, 0, width, height});
    if (!Compose(icon)) {
        ReleaseSurfaces(icon);
        FreeSlot(icon);
        return nullptr;
    }
    return icon;
}

GdiBitmap* BitmapOfSurface(cairo_surface_t* surface, int bitsPerPixel) {
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    GdiBitmap* bitmap = NewBitmap(w, h, bitsPerPixel);
    if (!bitmap)
        return nullptr;
    cairo_t* cr = cairo_create(bitmap->surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return bitmap;
}

} // namespace

GdiIcon* LiveIcon(HICON icon) {
    auto at = reinterpret_cast<uintptr_t>(icon);
    for (const IconTable::Block& block : Table().blocks) {
        auto start = reinterpret_cast<uintptr_t>(block.slots);
        if (at < start || at - start >= block.count * sizeof(IconSlot) ||
            (at - start) % sizeof(IconSlot) != 0)
            continue;
        IconSlot& slot = block.slots[(at - start) / sizeof(IconSlot)];
        return slot.live ? &slot.icon : nullptr;
    }
    return nullptr;
}

int LiveIconCount() {
    return Table().live;
}

cairo_surface_t* ScaledPicture(cairo_surface_t* surface, int width, int height) {
    if (cairo_image_surface_get_width(surface) == width &&
        cairo_image_surface_get_height(surface) == height)
        return cairo_surface_reference(surface);
    return SurfaceOfPixmap(kv::image::ScaleTo(PixmapOfSurface(surface), width, height));
}

void PaintSurface(GdiDc* dc, cairo_surface_t* surface, int x, int y, int width, int height) {
    int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0)
        return;
    // Only the part that can show is scaled: the destination within the clip.
    RECT shown{std::max(x, dc->clip.left - dc->originX), std::max(y, dc->clip.top - dc->originY),
               std::min(x + width, dc->clip.right - dc->originX),
               std::min(y + height, dc->clip.bottom - dc->originY)};
    if (shown.right <= shown.left || shown.bottom <= shown.top)
        return;
    cairo_surface_t* picture = nullptr;
    int at = x, top = y;
    if (sw == width && sh == height) {
        picture = cairo_surface_reference(surface);
    } else {
        picture = SurfaceOfPixmap(kv::image::ScalePart(PixmapOfSurface(surface), width, height,
                                                       shown.left - x, shown.top - y,
                                                       shown.right - x, shown.bottom - y));
        at = shown.left, top = shown.top;
    }
    if (!picture)
        return;
    cairo_t* cr = BeginDraw(dc);
    cairo_set_source_surface(cr, picture, at, top);
    cairo_rectangle(cr, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top);
    cairo_fill(cr);
    EndDraw(dc, RECT{x, y, x + width, y + height});
    cairo_surface_destroy(picture);
}

// An icon whose colour image is color (taken over; nullptr when it could not
// be had) and whose mask is its alpha: color is premultiplied, so it is the
// composed image too, and the mask is made only when asked for.
static HICON IconOfColor(cairo_surface_t* color) {
    if (!color)
        return nullptr;
    int w = cairo_image_surface_get_width(color), h = cairo_image_surface_get_height(color);
    GdiIcon* icon = w > 0 && h > 0 ? TakeSlot() : nullptr;
    if (!icon) {
        cairo_surface_destroy(color);
        return nullptr;
    }
    icon->width = w;
    icon->height = h;
    icon->color = color;
    icon->composed = color; // the one reference serves both
    return reinterpret_cast<HICON>(icon);
}

cairo_surface_t* MaskOf(GdiIcon* icon) {
    if (icon->mask)
        return icon->mask;
    cairo_surface_t* mask = NewSurface(icon->width, icon->height);
    if (!mask)
        return nullptr;
    cairo_surface_flush(icon->composed);
    for (int y = 0; y < icon->height; ++y) {
        const uint32_t* in = Row(icon->composed, y);
        uint32_t* out = Row(mask, y);
        for (int x = 0; x < icon->width; ++x)
            out[x] = (in[x] >> 24) ? 0xFF000000u : 0xFFFFFFFFu;
    }
    cairo_surface_mark_dirty(mask);
    icon->mask = mask;
    return mask;
}

HICON IconFromSurface(cairo_surface_t* surface) {
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (w <= 0 || h <= 0)
        return nullptr;
    return IconOfColor(cairo_surface_reference(surface));
}

HICON IconFromPixmap(const Pixmap& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < size_t(image.width) * size_t(image.height))
        return nullptr;
    return IconOfColor(SurfaceOfPixmap(image));
}

struct IconPicture {
    cairo_surface_t* surface = nullptr;
    IconPicture() = default;
    IconPicture(const IconPicture&) = delete;
    IconPicture& operator=(const IconPicture&) = delete;
    ~IconPicture() {
        if (surface)
            cairo_surface_destroy(surface);
    }
};

// A picture with its count in one allocation; null without memory for it.
static std::shared_ptr<IconPicture> NewPicture() {
    try {
        return std::make_shared<IconPicture>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// A picture of image, copied or taken as Image is a reference or not.
template <typename Image> static std::shared_ptr<const IconPicture> PictureOf(Image&& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < size_t(image.width) * size_t(image.height))
        return nullptr;
    std::shared_ptr<IconPicture> picture = NewPicture();
    if (!picture)
        return nullptr;
    picture->surface = SurfaceOfPixmap(std::forward<Image>(image));
    return picture->surface ? picture : nullptr;
}

std::shared_ptr<const IconPicture> PictureOfPixmap(const Pixmap& image) {
    return PictureOf(image);
}

std::shared_ptr<const IconPicture> PictureOfPixmap(Pixmap&& image) {
    return PictureOf(std::move(image));
}

HICON IconOfPicture(const IconPicture& picture) {
    return IconFromSurface(picture.surface);
}

HICON ShareIcon(HICON icon) {
    GdiIcon* i = LiveIcon(icon);
    if (!i)
        return nullptr;
    GdiIcon* copy = TakeSlot();
    if (!copy)
        return nullptr;
    *copy = *i;
    for (cairo_surface_t* s :
         {copy->color, copy->mask, copy->composed == copy->color ? nullptr : copy->composed})
        if (s)
            cairo_surface_reference(s);
    return reinterpret_cast<HICON>(copy);
}

Pixmap PixmapOfIcon(HICON icon) {
    GdiIcon* i = LiveIcon(icon);
    return i ? PixmapOfSurface(i->composed) : Pixmap{};
}

bool IsIcon(HICON icon) {
    return LiveIcon(icon) != nullptr;
}

} // namespace kv::gdi

using namespace kv::gdi;

HICON CreateIconIndirect(ICONINFO* info) {
    if (!info)
        return nullptr;
    GdiBitmap* mask = LiveBitmap(info->hbmMask);
    GdiBitmap* color = info->hbmColor ? LiveBitmap(info->hbmColor) : nullptr;
    if (!mask || (info->hbmColor && !color))
        return nullptr;
    int width = mask->width;
    // Without a colour image the mask holds the AND half above the XOR half.
    int height = color ? mask->height : mask->height / 2;
    if (width <= 0 || height <= 0)
        return nullptr;
    cairo_surface_t* maskCopy = Crop(mask->surface, 0, width, height);
    cairo_surface_t* colorCopy =
        color ? Crop(color->surface, 0, width, height) : Crop(mask->surface, height, width, height);
    return reinterpret_cast<HICON>(NewIcon(width, height, colorCopy, maskCopy));
}

BOOL GetIconInfo(HICON icon, ICONINFO* out) {
    GdiIcon* i = LiveIcon(icon);
    if (!i || !out)
        return FALSE;
    out->fIcon = TRUE;
    out->xHotspot = DWORD(i->width / 2);
    out->yHotspot = DWORD(i->height / 2);
    cairo_surface_t* mask = MaskOf(i);
    out->hbmMask = mask ? BitmapOfSurface(mask, 1) : nullptr;
    out->hbmColor = BitmapOfSurface(i->color, 32);
    if (!out->hbmMask || !out->hbmColor) {
        DeleteObject(out->hbmMask);
        DeleteObject(out->hbmColor);
        out->hbmMask = out->hbmColor = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL DestroyIcon(HICON icon) {
    GdiIcon* i = LiveIcon(icon);
    if (!i)
        return FALSE;
    ReleaseSurfaces(i);
    FreeSlot(i);
    return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
    GdiDc* d = LiveDc(dc);
    GdiIcon* i = LiveIcon(icon);
    if (!d || !i)
        return FALSE;
    int w = width > 0 ? width : i->width;
    int h = height > 0 ? height : i->height;
    switch (flags & DI_NORMAL) {
    case DI_NORMAL: PaintSurface(d, i->composed, x, y, w, h); break;
    case DI_IMAGE: {
        // The image alone is copied whole; where it has no colour it is black.
        RECT r{x, y, x + w, y + h};
        FillRect(dc, &r, GetStockObject(BLACK_BRUSH));
        PaintSurface(d, i->color, x, y, w, h);
        break;
    }
    case DI_MASK: {
        // The mask ANDed onto the target: black where the icon is opaque.
        cairo_surface_t* pixels = MaskOf(i);
        if (!pixels)
            return FALSE;
        HDC maskDc = CreateCompatibleDC(dc);
        HBITMAP mask = BitmapOfSurface(pixels, 1);
        HGDIOBJ old = SelectObject(maskDc, mask);
        StretchBlt(dc, x, y, w, h, maskDc, 0, 0, i->width, i->height, SRCAND);
        SelectObject(maskDc, old);
        DeleteObject(mask);
        DeleteDC(maskDc);
        break;
    }
    default: return FALSE;
    }
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
