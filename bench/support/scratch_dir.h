// Where a benchmark keeps its fixtures and outputs: below $TMPDIR (or
// /tmp), never in the folder it was started from, which may be the
// checkout. The folder is made if missing and kept between runs.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kv::bench {

inline std::string ScratchDir(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path dir =
        std::filesystem::path(tmp != nullptr && *tmp ? tmp : "/tmp") / ("kv-bench-" + name);
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace kv::bench
