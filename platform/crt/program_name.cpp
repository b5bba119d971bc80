// The running program's name for the platform's messages.
#include "win32/internal/program_name.h"

namespace kv {
namespace {
const char* programName = "korvane-setup";
} // namespace

const char* ProgramName() {
    return programName;
}

void SetProgramName(const char* name) {
    programName = name;
}

} // namespace kv
