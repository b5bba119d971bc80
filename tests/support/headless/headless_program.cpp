// RunProgram: the program's own entry and resources (kept apart so that
// tests of other entries need not link the program).
#include "resources/program_resources.h"
#include "tests/support/headless/headless_run.h"
#include "win32/entry.h"
#include "win32/internal/module.h"

namespace kv::test {

HeadlessRun RunHeadlessWith(ProgramEntry entry, const std::string& script,
                            const HeadlessOptions& options, HINSTANCE (*prepare)());

namespace {
HINSTANCE PrepareProgram() {
    HINSTANCE instance = kv::res::RegisterModule(kv::ProgramResourceBytes());
    kv::res::SetProgramInstance(instance);
    return instance;
}
} // namespace

HeadlessRun RunProgram(const std::string& script, const HeadlessOptions& options) {
    return RunHeadlessWith(WinMain, script, options, PrepareProgram);
}

} // namespace kv::test
