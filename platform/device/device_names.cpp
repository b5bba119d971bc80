// Which host names the device can have: a name is the device's when it is
// valid UTF-8, fits MAX_PATH - 1 units and holds none of the characters a
// device name cannot hold (\ / : * ? " < > | and the control characters).
// Every part of the device (folder search, path mapping, and through them
// the shell) passes over the other names alike.
#include "platform/device/device_state.h"
#include "win32/internal/utf8.h"

namespace kv::device {

bool IsDeviceNameUnit(WCHAR c) {
    if (c < 0x20)
        return false;
    switch (c) {
    case u'\\':
    case u'/':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|': return false;
    }
    return true;
}

bool IsDeviceName(const std::u16string& name) {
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
    for (char c : hostName)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        name->assign(hostName.begin(), hostName.end());
        return IsDeviceName(*name);
    }
    *name = FromUtf8(hostName);
    return IsDeviceName(*name) && ToUtf8(name->c_str()) == hostName;
}

} // namespace kv::device
