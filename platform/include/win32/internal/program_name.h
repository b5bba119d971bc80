// The running program's name, which the platform's own lines on stderr
// begin with: korvane-setup unless the program sets its own.
#pragma once

namespace kv {

const char* ProgramName();
void SetProgramName(const char* name);

} // namespace kv
