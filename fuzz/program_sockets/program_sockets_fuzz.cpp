// The device's socket listing (/proc/net/unix, where any process's names
// show, line breaks and all) on arbitrary bytes: what it yields is a window
// name of the device, well formed, each once, within the bound.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/win/device_sockets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string prefix = "korvane/fe00-1a2b/";
    std::string listing(reinterpret_cast<const char*>(data), size);
    std::set<std::string> names;
    auto found = kv::win::ParseListing(listing, prefix);
    if (found.size() > 4096)
        std::abort();
    for (const kv::win::ListedWindow& w : found) {
        // "w/PID-HANDLE/" then 16 + "/" + 16 hex digits.
        if (w.name.rfind(prefix + "w/", 0) != 0 || w.pid <= 0 || w.pid > 999999999 ||
            w.name.size() > prefix.size() + 2 + 9 + 1 + 16 + 1 + 33 ||
            w.name.find_first_of(" \n\0", 0, 3) != std::string::npos || !names.insert(w.name).second)
            std::abort();
    }
    return 0;
}
