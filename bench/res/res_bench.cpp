// Registering the program's resources and parsing all its dialog templates,
// as every start does. No honest peer: no other tool on this machine reads
// these structures into the same form (windres compiles, it does not load),
// so only the times are printed.
#include <span>
#include <vector>

#include "bench/support/interleaved.h"
#include "resources/program_resources.h"
#include "win32/internal/dialog_template.h"
#include "win32/internal/module.h"
#include "win32/resource.h"

int main() {
    const char* noPeer = "no other tool loads these resources into the same form";
    kv::bench::Alone("register the program's resources",
                     {"RegisterModule",
                      [] {
                          HINSTANCE module = kv::res::RegisterModule(kv::ProgramResourceBytes());
                          kv::bench::Keep(module);
                          kv::res::UnregisterModule(module);
                      }},
                     noPeer);

    HINSTANCE module = kv::res::RegisterModule(kv::ProgramResourceBytes());
    std::vector<std::span<const uint8_t>> templates;
    for (int id = 1; id < 1000; ++id) {
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
        if (found == nullptr)
            continue;
        if (auto bytes = kv::res::ResourceBytesAt(LockResource(LoadResource(module, found))))
            templates.push_back(*bytes);
    }
    kv::bench::Alone("parse every dialog template (" + std::to_string(templates.size()) + ")",
                     {"ParseDialogTemplate",
                      [&] {
                          for (std::span<const uint8_t> bytes : templates) {
                              auto parsed = kv::res::ParseDialogTemplate(bytes);
                              kv::bench::Keep(&parsed);
                          }
                      }},
                     noPeer);
    kv::res::UnregisterModule(module);
    return 0;
}
