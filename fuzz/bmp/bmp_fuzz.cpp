// .bmp files and bare DIBs (RT_BITMAP data).
#include <cstddef>
#include <cstdint>

#include "platform/image/decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    kv::image::DecodeBmpFile(bytes);
    kv::image::DecodeDib(bytes);
    return 0;
}
