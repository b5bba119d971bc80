#include <benchmark/benchmark.h>

#include "resources/program_resources.h"
#include "win32/internal/dialog_template.h"
#include "win32/internal/module.h"
#include "win32/resource.h"

namespace {

void RegisterProgramResources(benchmark::State& state) {
    for (auto _ : state) {
        HINSTANCE module = kv::res::RegisterModule(kv::ProgramResourceBytes());
        benchmark::DoNotOptimize(module);
        kv::res::UnregisterModule(module);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(kv::ProgramResourceBytes().size()));
}
BENCHMARK(RegisterProgramResources);

// Every dialog of the program, found and parsed.
void ParseEveryDialog(benchmark::State& state) {
    HINSTANCE module = kv::res::RegisterModule(kv::ProgramResourceBytes());
    std::vector<std::span<const uint8_t>> templates;
    for (int id = 1; id < 1000; ++id) {
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
        if (found == nullptr)
            continue;
        if (auto bytes = kv::res::ResourceBytesAt(LockResource(LoadResource(module, found))))
            templates.push_back(*bytes);
    }
    for (auto _ : state) {
        for (std::span<const uint8_t> bytes : templates)
            benchmark::DoNotOptimize(kv::res::ParseDialogTemplate(bytes));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(templates.size()));
    kv::res::UnregisterModule(module);
}
BENCHMARK(ParseEveryDialog);

} // namespace

BENCHMARK_MAIN();
