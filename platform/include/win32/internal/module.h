// Modules: a .res image registered as a module instance.
#pragma once

#include <span>

#include "win32/types.h"

namespace kv::res {

// Parses bytes (a .res file: a sequence of RESOURCEHEADER + data records),
// kept by reference, as a module; nullptr when the bytes are not a valid
// .res. The program's own resources are registered by the front end.
HINSTANCE RegisterModule(std::span<const unsigned char> bytes);
HINSTANCE ProgramInstance();
void SetProgramInstance(HINSTANCE instance);

} // namespace kv::res
