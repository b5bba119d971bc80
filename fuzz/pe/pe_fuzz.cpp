// PE files: headers, sections, the resource tree, and every icon group and
// icon image it leads to; read whole, and read as the icon reader reads a
// large program: its headers and its resource section, each a buffer of
// its own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image/decoders.h"
#include "platform/image/pe_resources.h"

namespace {

void Walk(const kv::image::PeResources& pe) {
    std::vector<kv::image::PeResourceName> groups = pe.List(kv::image::kRtGroupIcon);
    for (size_t n = 0; n < groups.size() && n < 16; ++n) {
        auto group = pe.FindNth(kv::image::kRtGroupIcon, n);
        if (!group)
            continue;
        auto entries = kv::image::ParseIconGroup(*group);
        if (!entries)
            continue;
        kv::image::BestIconEntry(*entries, 32);
        for (size_t i = 0; i < entries->size() && i < 8; ++i)
            if (auto image = pe.Find(kv::image::kRtIcon, (*entries)[i].id))
                if (auto pixels = kv::image::DecodeIconImage(*image))
                    kv::image::ScaleTo(*pixels, 16, 16);
    }
    if (!groups.empty() && !groups.front().named)
        pe.Find(kv::image::kRtGroupIcon, groups.front().id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    auto pe = kv::image::PeResources::Read(bytes);
    if (!pe)
        return 0;
    Walk(*pe);
    auto range = kv::image::PeResources::ResourceSection(bytes);
    if (!range || range->first >= size)
        return 0;
    std::vector<uint8_t> head(bytes.begin(), bytes.begin() + std::ptrdiff_t(range->first));
    size_t length = std::min(range->second, size - range->first);
    std::vector<uint8_t> section(bytes.begin() + std::ptrdiff_t(range->first),
                                 bytes.begin() + std::ptrdiff_t(range->first + length));
    if (auto pieces = kv::image::PeResources::Read(head, range->first, section))
        Walk(*pieces);
    return 0;
}
