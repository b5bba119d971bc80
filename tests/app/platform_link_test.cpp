// The parts of the platform call each other through weak references; a
// program must get every definition, or a whole part silently goes missing
// (no controls, no shell). A renamed or changed call fails here.
#include <gtest/gtest.h>

#include "platform/host/interactive/interactive.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/hooks.h"
#include "win32/internal/host_loop.h"

namespace kv {
namespace gdi {
bool WriteScreenPng(const char* path) __attribute__((weak));
}
namespace win {
bool MenuBarFailureSet() __attribute__((weak));
}
} // namespace kv

namespace {

TEST(PlatformLink, EveryPartIsThere) {
    struct Call {
        const char* name;
        bool present;
    };
    const Call calls[] = {
        {"RegisterBasicControls", kv::controls::RegisterBasicControls != nullptr},
        {"RegisterCommonControls", kv::controls::RegisterCommonControls != nullptr},
        {"RegisterShellWindows", kv::shell::RegisterShellWindows != nullptr},
        {"ActiveWindowChanged", kv::shell::ActiveWindowChanged != nullptr},
        {"WindowDestroyed", kv::shell::WindowDestroyed != nullptr},
        {"HasDoneButton", kv::shell::HasDoneButton != nullptr},
        {"InputPanelUp", kv::shell::InputPanelUp != nullptr},
        {"CursorChanged", kv::shell::CursorChanged != nullptr},
        {"WaitCursorShown", kv::win::WaitCursorShown != nullptr},
        {"MenuBarFailureSet", kv::win::MenuBarFailureSet != nullptr},
        {"ForgetWindow", kv::gdi::ForgetWindow != nullptr},
        {"MarkScreenChanged", kv::gdi::MarkScreenChanged != nullptr},
        {"WriteScreenPng", kv::gdi::WriteScreenPng != nullptr},
    };
    for (const Call& call : calls)
        EXPECT_TRUE(call.present) << call.name << " is not linked";
}

} // namespace
