// The program's compiled resources (.res), embedded at build time.
#pragma once

#include <span>

namespace kv {
std::span<const unsigned char> ProgramResourceBytes();
}
