// SHLoadDIBitmap: a Windows .bmp file of the device as a bitmap.
#include "platform/image/decoders.h"
#include "platform/shell/icon_source.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/hooks.h"
#include "win32/shell.h"

HBITMAP SHLoadDIBitmap(LPCWSTR file) {
    if (file == nullptr)
        return nullptr;
    std::optional<std::vector<uint8_t>> bytes =
        kv::shell::ReadDeviceFile(file, kv::shell::kMaxPictureFileBytes);
    if (!bytes)
        return nullptr;
    std::optional<kv::image::DecodedBitmap> bitmap = kv::image::DecodeBmpFile(*bytes);
    if (!bitmap)
        return nullptr;
    return kv::gdi::BitmapFromPixmap(bitmap->pixels, 32);
}
