#include "platform/device/device_state.h"
#include "win32/internal/device_host.h"
namespace kv::device {
void LoadRegistry(const std::string&) {}
void FlushRegistry() {}
} // namespace kv::device
