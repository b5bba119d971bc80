// The headless driver's script parser on arbitrary bytes: it either parses
// or names a line of the input, and a parsed step is well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<kv::headless::Step> steps;
    kv::headless::ScriptError error;
    if (!kv::headless::ParseScript(text, steps, error)) {
        if (error.line < 1 || error.message.empty())
            std::abort();
        return 0;
    }
    int lastLine = 0;
    for (const kv::headless::Step& step : steps) {
        if (step.line <= lastLine)
            std::abort();
        lastLine = step.line;
        if (step.kind == kv::headless::StepKind::Key && step.vk == 0)
            std::abort();
    }
    return 0;
}
