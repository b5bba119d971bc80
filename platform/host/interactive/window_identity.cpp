/*
 * Gives the desktop the class and icon to show for the host's windows. The icon bytes come from
 * the module's resources, are decoded into one pixmap per size, and then go both to SDL and
 * straight into an X11 window property. The class travels as SDL hints, so it has to be set before
 * the windows are made.
 */
#include "platform/host/interactive/window_identity.h"

#include <optional>
#include <span>

#include "platform/image/decoders.h"
#include "win32/resource.h"

// Last: X11's headers define None, Bool and Status as macros.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kv::interactive {

namespace {

constexpr int kProgramIconGroup = 100;

std::span<const uint8_t> Resource(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = module ? FindResourceW(module, name, type) : nullptr;
    const void* data = found ? LockResource(LoadResource(module, found)) : nullptr;
    if (!data)
        return {};
    // The span is a view of the module's own resource bytes, not a copy; a null module or a
    // missing resource gives an empty one.
    return {static_cast<const uint8_t*>(data), size_t(SizeofResource(module, found))};
}

// _NET_WM_ICON: per image its width, its height, then its ARGB pixels, each
// in a long of its own.
void SetNetWmIcon(SDL_Window* window, const std::vector<Pixmap>& images) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills info, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    std::vector<unsigned long> data;
    for (const Pixmap& image : images) {
        data.push_back(static_cast<unsigned long>(image.width));
        data.push_back(static_cast<unsigned long>(image.height));
        data.insert(data.end(), image.pixels.begin(), image.pixels.end());
    }
    Display* display = info.info.x11.display;
    Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    // Format 32 means an array of long to Xlib, even where long has 64 bits, and the length counts
    // elements: 16, 32 and 48 pixel squares make 258 + 1026 + 2306 = 3590.
    XChangeProperty(display, info.info.x11.window, icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    XFlush(display);
}

} // namespace

void SetWindowClass(const std::string& programName) {
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", programName.c_str());
    SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", programName.c_str());
}

std::vector<Pixmap> ProgramIconImages(HINSTANCE module) {
    std::optional<std::vector<kv::image::IconDirEntry>> entries = kv::image::ParseIconGroup(
        Resource(module, MAKEINTRESOURCEW(kProgramIconGroup), RT_GROUP_ICON));
    std::vector<Pixmap> images;
    if (!entries)
        return images;
    for (int size : kWindowIconSizes) {
        int best = kv::image::BestIconEntry(*entries, size);
        // One size that fails drops them all, so callers get either every size in order or
        // nothing.
        if (best < 0)
            return {};
        std::optional<Pixmap> image = kv::image::DecodeIconImage(
            Resource(module, MAKEINTRESOURCEW((*entries)[size_t(best)].id), RT_ICON));
        if (!image)
            return {};
        if (image->width != size || image->height != size)
            image = kv::image::ScaleTo(*image, size, size);
        images.push_back(std::move(*image));
    }
    return images;
}

void SetWindowIcon(SDL_Window* window, HINSTANCE module) {
    std::vector<Pixmap> images = ProgramIconImages(module);
    if (images.empty())
        return;
    Pixmap& largest = images.back();
    // The surface borrows the pixels of largest, so images must outlive it; freeing it leaves them
    // alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(largest.pixels.data(), largest.width, largest.height, 32,
                                           largest.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
    // Comes after SDL_SetWindowIcon, which on X11 writes the same property with its single image;
    // this replaces it.
    SetNetWmIcon(window, images);
}

} // namespace kv::interactive
