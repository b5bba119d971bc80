// LoadBitmapW: an RT_BITMAP resource is a DIB without the file header.
#include "platform/image/decoders.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/module.h"
#include "win32/resource.h"

// Decodes the resource in memory and copies its pixels into a new GDI bitmap, returning null if
// the lookup, the decoding or the bitmap's creation fails.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    HRSRC resource = FindResourceW(instance, name, RT_BITMAP);
    if (resource == nullptr)
        return nullptr;
    std::optional<kv::image::DecodedBitmap> decoded =
        kv::image::DecodeDib(kv::res::ResourceBytesOf(resource));
    if (!decoded) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // Only two depths exist past here: a 4 or 8 bit source becomes 32.
    return kv::gdi::BitmapFromPixmap(decoded->pixels, decoded->bitsPerPixel == 1 ? 1 : 32);
}
