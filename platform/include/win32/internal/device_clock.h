// The device's clock, which the headless driver runs on virtual time.
#pragma once

#include <cstdint>

#include "win32/types.h"

namespace kv::device {
// The device's clock (GetLocalTime, the current time of the date and time
// texts) runs from start as far as elapsedMs() says, not with the host's:
// the headless driver's virtual clock. A null elapsedMs gives back the host's.
void SetVirtualDeviceClock(const SYSTEMTIME& start, uint32_t (*elapsedMs)());
} // namespace kv::device
