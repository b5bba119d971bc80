// LoadIconW for module icon groups: the group directory (RT_GROUP_ICON)
// names its images (RT_ICON); the one nearest SM_CXICON is decoded. One icon
// is kept per module, group and size; every call returns an icon of its own
// that shares its pixels, which the caller may destroy as the device's
// programs do. The icons of a module go with it.
#include <map>
#include <tuple>

#include "platform/image/decoders.h"
#include "win32/gdi.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/module.h"
#include "win32/resource.h"
#include "win32/window.h"

namespace {

using IconKey = std::tuple<HINSTANCE, HRSRC, int>; // module, group, size

std::map<IconKey, HICON>& LoadedIcons() {
    static std::map<IconKey, HICON> icons;
    return icons;
}

void ForgetIconsOf(HINSTANCE module) {
    std::erase_if(LoadedIcons(), [&](const auto& loaded) {
        if (std::get<0>(loaded.first) != module)
            return false;
        DestroyIcon(loaded.second);
        return true;
    });
}

} // namespace

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    static const bool watching = (kv::res::WhenModuleUnregistered(ForgetIconsOf), true);
    (void)watching;
    HRSRC group = FindResourceW(instance, name, RT_GROUP_ICON);
    if (group == nullptr)
        return nullptr;
    int size = GetSystemMetrics(SM_CXICON);
    if (size <= 0)
        size = 32;
    IconKey key{kv::res::ModuleHandleOf(instance), group, size};
    auto cached = LoadedIcons().find(key);
    if (cached != LoadedIcons().end())
        return kv::gdi::ShareIcon(cached->second);

    std::optional<std::vector<kv::image::IconDirEntry>> entries =
        kv::image::ParseIconGroup(kv::res::ResourceBytesOf(group));
    if (!entries || entries->empty())
        return nullptr;
    int best = kv::image::BestIconEntry(*entries, size);
    if (best < 0 || best >= int(entries->size()))
        return nullptr;
    HRSRC image = FindResourceExW(instance, RT_ICON, MAKEINTRESOURCEW((*entries)[size_t(best)].id),
                                  kv::res::ResourceLanguageOf(group));
    if (image == nullptr)
        return nullptr;
    std::optional<kv::Pixmap> pixels = kv::image::DecodeIconImage(kv::res::ResourceBytesOf(image));
    if (!pixels || pixels->width <= 0 || pixels->height <= 0)
        return nullptr;
    if (pixels->width != size || pixels->height != size)
        pixels = kv::image::ScaleTo(*pixels, size, size);
    HICON kept = kv::gdi::IconFromPixmap(*pixels);
    if (kept == nullptr)
        return nullptr;
    LoadedIcons()[key] = kept;
    return kv::gdi::ShareIcon(kept);
}
