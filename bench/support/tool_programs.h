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

} // namespace kv::bench
