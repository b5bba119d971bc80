// .ico files: the directory, the choice of image and each image, and the
// bytes taken as one icon image as RT_ICON data would be.
#include <cstddef>
#include <cstdint>

#include "platform/image/decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    kv::image::DecodeIconImage(bytes);
    auto entries = kv::image::ParseIcoFile(bytes);
    if (!entries)
        return 0;
    kv::image::BestIconEntry(*entries, 16);
    for (size_t i = 0; i < entries->size() && i < 8; ++i) {
        const kv::image::IconDirEntry& e = (*entries)[i];
        if (auto pixels = kv::image::DecodeIconImage(bytes.subspan(e.offset, e.bytes)))
            kv::image::ScaleTo(*pixels, 32, 32);
    }
    return 0;
}
