// The compiled fixture script, registered once as a module.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "win32/types.h"

namespace kv::res::testing {

const std::vector<uint8_t>& FixtureBytes();
HINSTANCE FixtureModule();

// Little-endian builders for hand-made resource bytes.
struct Bytes {
    std::vector<uint8_t> data;
    Bytes& u16(uint16_t v);
    Bytes& u32(uint32_t v);
    Bytes& str(const char16_t* s); // with its terminator
    Bytes& align4();
};

} // namespace kv::res::testing
