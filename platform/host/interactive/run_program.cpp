// The interactive front end running the product's WinMain. Kept apart from
// the front end itself so that tests can run their own entry without it.
#include "platform/host/interactive/interactive.h"
#include "win32/entry.h"

namespace kv::interactive {

int Run(const kv::host::Options& options) {
    return Run(options, &WinMain);
}

} // namespace kv::interactive
