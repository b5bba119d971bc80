// UTF-8 <-> UTF-16 at the host boundary.
#pragma once

#include <string>

#include "win32/types.h"

namespace kv::device {
std::string ToUtf8(LPCWSTR s);
std::u16string FromUtf8(const std::string& s);
} // namespace kv::device
