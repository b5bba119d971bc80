// Which host names the device can have: a name is the device's when it is
// valid UTF-8, fits MAX_PATH - 1 units and holds none of the characters a
// device name cannot hold (\ / : * ? " < > | and the control characters).
// Every part of the device (folder search, path mapping, and through them
// the shell) passes over the other names alike.
#include "platform/device/device_state.h"
#include "win32/internal/utf8.h"

namespace kv::device {

namespace {

// The ASCII units a device name can hold.
struct AsciiUnits {
    bool allowed[0x80];
    constexpr AsciiUnits() : allowed() {
        for (int c = 0x20; c < 0x80; ++c)
            allowed[c] = true;
        for (char c : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'})
            allowed[static_cast<unsigned char>(c)] = false;
    }
};
constexpr AsciiUnits kAscii;

} // namespace

bool IsDeviceNameUnit(WCHAR c) {
    return c >= 0x80 || kAscii.allowed[c];
}

bool IsDeviceName(std::u16string_view name) {
    if (name.empty() || name.size() > MAX_PATH - 1)
        return false;
    for (WCHAR c : name)
        if (!IsDeviceNameUnit(c))
            return false;
    return true;
}

bool DeviceNameOf(const std::string& hostName, std::u16string* name) {
    // ASCII widens unit for unit and round-trips as it is.
    bool ascii = true;
    bool allowed = true;
    for (char c : hostName) {
        auto unit = static_cast<unsigned char>(c);
        ascii = ascii && unit < 0x80;
        allowed = allowed && (unit >= 0x80 || kAscii.allowed[unit]);
    }
    if (ascii) {
        if (!allowed || hostName.empty() || hostName.size() > MAX_PATH - 1)
            return false;
        name->assign(hostName.begin(), hostName.end());
        return true;
    }
    *name = FromUtf8(hostName);
    return IsDeviceName(*name) && ToUtf8(name->c_str()) == hostName;
}

} // namespace kv::device
