// Passes over the device's files (file_caches.h): the places of device paths
// found in the pass that lives now, by the path as it was asked for.
#include <unordered_map>

#include "platform/device/device_state.h"
#include "win32/internal/device_open.h"
#include "win32/internal/file_caches.h"
#include "win32/internal/memory_reserve.h"

namespace kv::device {

namespace {

struct Pass {
    int depth = 0;
    uint64_t number = 0; // of the pass that lives, or of the last one
    struct Found {
        std::optional<DevicePlace> place;
        int why = 0; // why there is none
    };
    std::unordered_map<std::u16string, Found> places;
};

Pass& ThePass() {
    static Pass pass;
    return pass;
}

} // namespace

FileStatePass::FileStatePass() {
    Pass& pass = ThePass();
    if (pass.depth++ == 0)
        ++pass.number;
}

FileStatePass::~FileStatePass() {
    Pass& pass = ThePass();
    if (--pass.depth == 0)
        pass.places.clear();
}

uint64_t CurrentFileStatePass() {
    const Pass& pass = ThePass();
    return pass.depth > 0 ? pass.number : 0;
}

void ForgetPassPlaces() {
    ThePass().places.clear();
}

std::optional<DevicePlace> LocateDevicePath(LPCWSTR devicePath, int* why) {
    Pass& pass = ThePass();
    if (pass.depth == 0 || devicePath == nullptr)
        return LocateDevicePathNow(devicePath, why);
    std::u16string key(devicePath);
    auto known = pass.places.find(key);
    if (known != pass.places.end()) {
        if (why)
            *why = known->second.why;
        return known->second.place;
    }
    Pass::Found found;
    found.place = LocateDevicePathNow(devicePath, &found.why);
    if (why)
        *why = found.why;
    // Without memory to note it, the next call looks again.
    kv::crt::Grown(sizeof(Pass::Found) + 2 * key.size() + 64,
                   [&] { pass.places.emplace(std::move(key), found); });
    return found.place;
}

} // namespace kv::device
