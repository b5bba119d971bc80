/*
 * Reads the compiled resource file named by KV_RES_FIXTURE and registers it on first use, so
 * callers share one module handle for the whole process. The byte builder appends integers low
 * byte first and returns itself, so calls chain into a hand-made image.
 */
#include "tests/platform/res/res_fixture.h"

#include <fstream>
#include <iterator>

#include "win32/internal/module.h"

namespace kv::res::testing {

const std::vector<uint8_t>& FixtureBytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(KV_RES_FIXTURE, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

HINSTANCE FixtureModule() {
    static HINSTANCE module = RegisterModule(FixtureBytes());
    return module;
}

Bytes& Bytes::u16(uint16_t v) {
    data.push_back(uint8_t(v));
    data.push_back(uint8_t(v >> 8));
    return *this;
}
Bytes& Bytes::u32(uint32_t v) {
    return u16(uint16_t(v)).u16(uint16_t(v >> 16));
}
Bytes& Bytes::str(const char16_t* s) {
    for (; *s; ++s)
        u16(*s);
    return u16(0);
}
// Pads the total length, so 67 bytes become 68 and 68 stay.
Bytes& Bytes::align4() {
    while (data.size() % 4)
        data.push_back(0);
    return *this;
}

} // namespace kv::res::testing
