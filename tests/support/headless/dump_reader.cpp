/*
 * Turns the JSON text a headless run left behind into windows a test can query. VisibleWindow
 * searches the flat list that AllWindows builds, so a missing or malformed dump ends up as no
 * match rather than an error.
 */
#include "tests/support/headless/dump_reader.h"

#include <strings.h>

namespace kv::test {

namespace {

void CollectWindows(const nlohmann::json& windows, std::vector<nlohmann::json>& out) {
    if (!windows.is_array())
        return;
    for (const auto& w : windows) {
        // The parent goes in before its children, which fixes the order in which VisibleWindow
        // finds its first match.
        out.push_back(w);
        if (w.contains("children"))
            CollectWindows(w["children"], out);
    }
}

} // namespace

nlohmann::json ParsedDump(const HeadlessRun& run, const std::string& name) {
    auto found = run.dumps.find(name);
    if (found == run.dumps.end())
        return nlohmann::json();
    // With exceptions off, malformed text gives a discarded value. It is not an object, so
    // AllWindows returns an empty list for it.
    return nlohmann::json::parse(found->second, nullptr, false);
}

std::vector<nlohmann::json> AllWindows(const nlohmann::json& dump) {
    std::vector<nlohmann::json> out;
    if (dump.is_object() && dump.contains("windows"))
        CollectWindows(dump["windows"], out);
    return out;
}

nlohmann::json VisibleWindow(const nlohmann::json& dump, const std::string& className, int id) {
    for (const auto& w : AllWindows(dump)) {
        if (w.value("visible", false) && w.value("id", -1) == id &&
            strcasecmp(w.value("class", "").c_str(), className.c_str()) == 0)
            return w;
    }
    return nlohmann::json();
}

} // namespace kv::test
