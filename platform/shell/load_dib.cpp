// SHLoadDIBitmap: a Windows .bmp file of the device as a bitmap.
#include "platform/image/decoders.h"
#include "platform/shell/icon_source.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/hooks.h"
#include "win32/internal/memory_reserve.h"
#include "win32/shell.h"

HBITMAP SHLoadDIBitmap(LPCWSTR file) {
    if (file == nullptr)
        return nullptr;
    // A file whose bytes or pixels cannot be held gives no bitmap.
    std::optional<kv::image::DecodedBitmap> bitmap;
    if (!kv::crt::Grown(256,
                        [&] {
                            std::optional<std::vector<uint8_t>> bytes =
                                kv::shell::ReadDeviceFile(file, kv::shell::kMaxPictureFileBytes);
                            if (bytes)
                                bitmap = kv::image::DecodeBmpFile(*bytes);
                        }) ||
        !bitmap)
        return nullptr;
    return kv::gdi::BitmapFromPixmap(bitmap->pixels, 32);
}
