// Reading the state dumps of headless runs (see headless_run.h).
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/headless/headless_run.h"

namespace kv::test {

// The `dump NAME` of a run as JSON; null when the run left none.
nlohmann::json ParsedDump(const HeadlessRun& run, const std::string& name);
// Every window of a dump, top-level windows each followed by its children.
std::vector<nlohmann::json> AllWindows(const nlohmann::json& dump);
// The first visible window of the class (case ignored) with the id; null
// when there is none.
nlohmann::json VisibleWindow(const nlohmann::json& dump, const std::string& className, int id);

} // namespace kv::test
