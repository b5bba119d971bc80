// Message boxes that the window system could not make still reach the user:
// the host writes them to stderr.
#pragma once

#include "win32/types.h"

namespace kv::host {

// Writes "PROGRAM: CAPTION: TEXT" as one line to stderr (line breaks of the
// text become spaces); takes no memory, so it works where the box could not.
void WriteUnshownMessageBox(LPCWSTR caption, LPCWSTR text);

} // namespace kv::host
