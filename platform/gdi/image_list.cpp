// Image lists: images of one size, each kept with its mask as alpha. Equal
// images share one surface, and an icon of the list's size gives its own
// (neither images nor icons are ever changed in place), so a list of many
// rows with the same few icons holds those few pictures, and an icon taken
// out of a list shows the list's image. An image may be deferred: made from
// its maker when it is first drawn or taken out.
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gdi/gdi_state.h"
#include "win32/commctrl.h"

struct _IMAGELIST {
    int width = 0;
    int height = 0;
    UINT flags = 0;
    COLORREF background = CLR_NONE;
    std::vector<cairo_surface_t*> images; // premultiplied, transparent where masked; null
                                          // while deferred or when its maker gave none
    // Beside images once an image was deferred: the makers still to run.
    std::vector<std::function<HICON()>> deferred;
    // The distinct images by a hash of their pixels, each holding a
    // reference of its own and counting the list's images that are it.
    struct Distinct {
        cairo_surface_t* image;
        size_t uses;
        // The pictures of icons added that gave this image (referenced, so
        // that no other surface can take their address while it lives).
        std::vector<cairo_surface_t*> sources;
    };
    std::unordered_multimap<uint64_t, Distinct> distinct;
    // The distinct image each of those pictures gave: an icon showing one
    // of them is added again with no pixel made, hashed or compared.
    std::unordered_map<cairo_surface_t*, Distinct*> bySource;
};

namespace kv::gdi {
namespace {

// Room for one element more than size, grown geometrically: a reserve of
// size + 1 would copy the whole vector at every append.
template <class Vector> void RoomForOneMore(Vector& v, size_t size) {
    if (v.capacity() <= size)
        v.reserve(size < 8 ? 8 : 2 * size);
}

std::unordered_set<HIMAGELIST>& Lists() {
    // Never destroyed, so that what lives to the end stays reachable.
    static std::unordered_set<HIMAGELIST>* lists = new std::unordered_set<HIMAGELIST>;
    return *lists;
}

// The list found live last: a refresh adds to one list a thousand times.
// ImageList_Destroy forgets it.
HIMAGELIST& LastLive() {
    static HIMAGELIST last = nullptr;
    return last;
}

HIMAGELIST Live(HIMAGELIST list) {
    if (list && list == LastLive())
        return list;
    if (!list || !Lists().count(list))
        return nullptr;
    LastLive() = list;
    return list;
}

// The icon at the list's size; without ILC_MASK the transparent parts are
// black, as a list without masks stores colour only.
cairo_surface_t* ImageOfIcon(HIMAGELIST list, GdiIcon* icon) {
    if ((list->flags & ILC_MASK) && icon->width == list->width && icon->height == list->height)
        return cairo_surface_reference(icon->composed); // the usual case: taken as it is
    cairo_surface_t* picture = ScaledPicture(icon->composed, list->width, list->height);
    if (!picture || (list->flags & ILC_MASK))
        return picture;
    cairo_surface_t* image = NewSurface(list->width, list->height);
    if (!image) {
        cairo_surface_destroy(picture);
        return nullptr;
    }
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(picture);
    return image;
}

// The hash of an image's pixels, worked out once per surface (images never
// change) and kept with it: beside the pixels a surface keeps, else in the
// user data's pointer itself (never 0: the user data's absence). It only
// sorts images: equal hashes are compared.
const cairo_user_data_key_t kHashKey{};

uint64_t PixelHash(cairo_surface_t* image) {
    auto* pixels = static_cast<KeptPixels*>(cairo_surface_get_user_data(image, &kKeptPixelsKey));
    if (pixels && pixels->hash)
        return pixels->hash;
    if (void* kept = cairo_surface_get_user_data(image, &kHashKey))
        return reinterpret_cast<uintptr_t>(kept);
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    if (data == nullptr)
        return 0;
    size_t bytes = size_t(cairo_image_surface_get_stride(image)) *
                   size_t(cairo_image_surface_get_height(image));
    // Eight words at a time in eight lanes of their own (add and rotate: no
    // multiply in the loop), then the rest, then the lanes mixed.
    constexpr size_t kLanes = 8;
    uint64_t lanes[kLanes];
    for (size_t k = 0; k < kLanes; ++k)
        lanes[k] = 0x9e3779b97f4a7c15ull * (k + 1);
    auto step = [](uint64_t hash, const unsigned char* at) {
        uint64_t word;
        std::memcpy(&word, at, sizeof word);
        hash += word;
        return hash << 23 | hash >> 41;
    };
    size_t i = 0;
    for (; i + 8 * kLanes <= bytes; i += 8 * kLanes)
        for (size_t k = 0; k < kLanes; ++k)
            lanes[k] = step(lanes[k], data + i + 8 * k);
    for (; i + 8 <= bytes; i += 8)
        lanes[0] = step(lanes[0], data + i);
    uint64_t hash = bytes;
    for (uint64_t lane : lanes) {
        hash = (hash ^ lane) * 0x100000001b3ull;
        hash ^= hash >> 29;
    }
    hash |= hash == 0;
    if (pixels)
        pixels->hash = hash;
    else if (sizeof(void*) >= sizeof hash)
        cairo_surface_set_user_data(image, &kHashKey, reinterpret_cast<void*>(uintptr_t(hash)),
                                    nullptr);
    return hash;
}

bool SamePixels(cairo_surface_t* a, cairo_surface_t* b) {
    if (a == b)
        return true;
    size_t bytes =
        size_t(cairo_image_surface_get_stride(a)) * size_t(cairo_image_surface_get_height(a));
    return cairo_image_surface_get_stride(a) == cairo_image_surface_get_stride(b) &&
           cairo_image_surface_get_height(a) == cairo_image_surface_get_height(b) &&
           std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b), bytes) ==
               0;
}

// The list's surface equal to image (taking image's place), or image itself,
// now known to the list; either way one reference for the caller, counted
// as one use. *known is the distinct image's entry when the result is one,
// else null.
cairo_surface_t* Shared(HIMAGELIST list, cairo_surface_t* image, _IMAGELIST::Distinct** known) {
    *known = nullptr;
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_data(image) == nullptr)
        return image; // nothing to compare; kept apart
    uint64_t hash = PixelHash(image);
    auto [from, to] = list->distinct.equal_range(hash);
    for (auto it = from; it != to; ++it) {
        if (SamePixels(it->second.image, image)) {
            *known = &it->second;
            ++it->second.uses;
            cairo_surface_t* shared = cairo_surface_reference(it->second.image);
            cairo_surface_destroy(image);
            return shared;
        }
    }
    // Without memory for the entry the image is kept apart.
    Grown([&] {
        *known = &list->distinct.emplace(hash, _IMAGELIST::Distinct{image, 1, {}})->second;
    });
    if (*known)
        cairo_surface_reference(image);
    return image;
}

// Drops one image reference of the list; the last use also leaves the
// distinct images, with the pictures that gave it.
void Drop(HIMAGELIST list, cairo_surface_t* image) {
    if (!image)
        return;
    auto [from, to] = list->distinct.equal_range(PixelHash(image));
    for (auto it = from; it != to; ++it) {
        if (it->second.image == image) {
            if (--it->second.uses == 0) {
                for (cairo_surface_t* source : it->second.sources) {
                    list->bySource.erase(source);
                    cairo_surface_destroy(source);
                }
                cairo_surface_destroy(image);
                list->distinct.erase(it);
            }
            break;
        }
    }
    cairo_surface_destroy(image);
}

void FreeImages(HIMAGELIST list) {
    for (cairo_surface_t* image : list->images)
        if (image)
            cairo_surface_destroy(image);
    list->images.clear();
    list->deferred.clear();
    for (auto& entry : list->distinct) {
        for (cairo_surface_t* source : entry.second.sources)
            cairo_surface_destroy(source);
        cairo_surface_destroy(entry.second.image);
    }
    list->distinct.clear();
    list->bySource.clear();
}

// The list's image of icon, one reference for the caller; null when it
// cannot be made.
cairo_surface_t* ImageFor(HIMAGELIST list, GdiIcon* icon) {
    auto given = list->bySource.find(icon->composed);
    if (given != list->bySource.end()) {
        ++given->second->uses;
        return cairo_surface_reference(given->second->image);
    }
    cairo_surface_t* made = ImageOfIcon(list, icon);
    if (!made)
        return nullptr;
    _IMAGELIST::Distinct* known = nullptr;
    cairo_surface_t* image = Shared(list, made, &known);
    // The picture is noted where that keeps nothing alive that would not
    // live anyway: it is the image itself, or something beside the icon
    // holds it (a picture cache). An icon's own new pixels equal to an image
    // are compared each time instead. Without memory to note it, the same.
    int ownReferences = 1 + (icon->mask == icon->composed); // one serves colour and composed
    bool lives = known && (known->image == icon->composed ||
                           int(cairo_surface_get_reference_count(icon->composed)) > ownReferences);
    if (lives && Grown([&] {
            RoomForOneMore(known->sources, known->sources.size());
            list->bySource.emplace(icon->composed, known);
        })) {
        known->sources.push_back(cairo_surface_reference(icon->composed));
    }
    return image;
}

// The image at index, made now when it was deferred; null when none.
cairo_surface_t* ImageAt(HIMAGELIST list, size_t index) {
    if (index < list->deferred.size() && list->deferred[index]) {
        std::function<HICON()> make = std::move(list->deferred[index]);
        list->deferred[index] = nullptr;
        HICON icon = make();
        if (GdiIcon* i = LiveIcon(icon))
            list->images[index] = ImageFor(list, i);
        if (icon)
            DestroyIcon(icon);
    }
    return list->images[index];
}

} // namespace

int AppendDeferredImage(HIMAGELIST list, std::function<HICON()> make) {
    if (!Live(list) || !make)
        return -1;
    if (!Grown([&] {
            RoomForOneMore(list->deferred, list->images.size());
            list->deferred.resize(list->images.size());
            RoomForOneMore(list->images, list->images.size());
        }))
        return -1;
    list->deferred.push_back(std::move(make));
    list->images.push_back(nullptr);
    return int(list->images.size()) - 1;
}

} // namespace kv::gdi

using namespace kv::gdi;

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int) {
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024)
        return nullptr;
    auto* list = new (std::nothrow) _IMAGELIST{};
    if (!list)
        return nullptr;
    list->width = width;
    list->height = height;
    list->flags = flags;
    if (!Grown([&] {
            if (initial > 0 && initial < 4096)
                list->images.reserve(size_t(initial));
            Lists().insert(list);
        })) {
        delete list;
        return nullptr;
    }
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    if (!Live(list))
        return FALSE;
    FreeImages(list);
    Lists().erase(list);
    if (LastLive() == list)
        LastLive() = nullptr;
    delete list;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    return Live(list) ? int(list->images.size()) : 0;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    GdiIcon* i = LiveIcon(icon);
    if (!Live(list) || !i || index < -1 || index >= int(list->images.size()))
        return -1;
    cairo_surface_t* image = ImageFor(list, i);
    if (!image)
        return -1;
    if (index == -1) {
        bool deferring = !list->deferred.empty();
        if (!Grown([&] {
                RoomForOneMore(list->images, list->images.size());
                if (deferring)
                    RoomForOneMore(list->deferred, list->deferred.size());
            })) {
            Drop(list, image);
            return -1;
        }
        list->images.push_back(image);
        if (deferring)
            list->deferred.emplace_back();
        return int(list->images.size()) - 1;
    }
    Drop(list, list->images[size_t(index)]);
    list->images[size_t(index)] = image;
    if (size_t(index) < list->deferred.size())
        list->deferred[size_t(index)] = nullptr;
    return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    if (!Live(list))
        return FALSE;
    if (index == -1) {
        FreeImages(list);
        return TRUE;
    }
    if (index < 0 || index >= int(list->images.size()))
        return FALSE;
    Drop(list, list->images[size_t(index)]);
    list->images.erase(list->images.begin() + index);
    if (size_t(index) < list->deferred.size())
        list->deferred.erase(list->deferred.begin() + index);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
    if (!Live(list))
        return CLR_NONE;
    COLORREF old = list->background;
    list->background = color == CLR_NONE ? CLR_NONE : color & 0xFFFFFF;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
    return Live(list) ? list->background : CLR_NONE;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
    if (!Live(list) || index < 0 || index >= int(list->images.size()))
        return nullptr;
    cairo_surface_t* image = ImageAt(list, size_t(index));
    return image ? IconFromSurface(image) : nullptr;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    GdiDc* d = LiveDc(dc);
    if (!Live(list) || !d || index < 0 || index >= int(list->images.size()))
        return FALSE;
    cairo_surface_t* image = ImageAt(list, size_t(index));
    if (!image)
        return FALSE; // a deferred image that could not be made
    // ILD_NORMAL draws on the list's background colour when it has one;
    // ILD_TRANSPARENT always lets the target show through the mask.
    if (!(style & ILD_TRANSPARENT) && list->background != CLR_NONE) {
        HBRUSH brush = CreateSolidBrush(list->background);
        RECT r{x, y, x + list->width, y + list->height};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    PaintSurface(d, image, x, y, list->width, list->height);
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height) {
    if (!Live(list) || !width || !height)
        return FALSE;
    *width = list->width;
    *height = list->height;
    return TRUE;
}
