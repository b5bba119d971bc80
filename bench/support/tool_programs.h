// The programs the shortcut benchmarks point at: FOLDER/tool-N.exe, each a
// PE file with two icon groups (100 and 101) of 16 and 32 pixels at 4 bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/image_fixtures.h"

namespace kv::bench {

inline std::string ToolProgramName(int i) {
    return "tool-" + std::to_string(i) + ".exe";
}

inline void WriteToolPrograms(const std::string& folder, int count) {
    for (int i = 0; i < count; ++i) {
        std::vector<kv::test::IconGroupSpec> groups;
        for (int g = 0; g < 2; ++g)
            groups.push_back({uint16_t(100 + g),
                              {{kv::test::TestPattern(16, 16, 16, uint32_t(i + g)), 4},
                               {kv::test::TestPattern(32, 32, 16, uint32_t(i + g)), 4}},
                              u""});
        kv::test::WriteHostFile(folder + "/" + ToolProgramName(i), kv::test::PeFile(groups));
    }
}

// Programs of real sizes: the same two groups at 16, 32 and 48 pixels (32
// bits) and 64 (PNG; the fixtures' PNG is not compressed, so a 256-pixel
// one would weigh 256 KB where a real one weighs a tenth of that), and between a quarter of a
// megabyte and 8 MB of other data after them (code and data in a real program; only the icons are
// read out of it).
inline void WriteRealSizedPrograms(const std::string& folder, int count) {
    const size_t kOtherBytes[] = {256u << 10, 512u << 10, 1u << 20, 2u << 20, 4u << 20, 8u << 20};
    for (int i = 0; i < count; ++i) {
        std::vector<kv::test::IconGroupSpec> groups;
        for (int g = 0; g < 2; ++g) {
            uint32_t seed = uint32_t(i + g);
            groups.push_back({uint16_t(100 + g),
                              {{kv::test::TestPattern(16, 16, 600, seed), 32},
                               {kv::test::TestPattern(32, 32, 600, seed), 32},
                               {kv::test::TestPattern(48, 48, 600, seed), 32},
                               {kv::test::TestPattern(64, 64, 600, seed), 32, true}},
                              u""});
        }
        kv::test::Bytes program = kv::test::PeFile(groups);
        program.resize(program.size() + kOtherBytes[size_t(i) % std::size(kOtherBytes)],
                       uint8_t(i));
        kv::test::WriteHostFile(folder + "/" + ToolProgramName(i), program);
    }
}

} // namespace kv::bench
