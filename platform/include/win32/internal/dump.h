// The state dump of the headless driver: every window procedure may add
// fields of its own kind to the JSON object that describes its window.
#pragma once

#include <string>

#include "win32/window.h"

// wParam 0, lParam a kv::DumpFields*; the control appends its fields and
// returns 1. Windows that do not know the message return 0 through
// DefWindowProcW.
#define WM_KV_DUMP 0x03E0

namespace kv {

struct DumpFields {
    // Comma-separated JSON members, without braces: "\"checked\":1,\"rows\":[...]".
    std::string json;
    void add(const std::string& name, const std::string& rawJsonValue);
};

std::string JsonString(const std::u16string& s);
std::string JsonString(LPCWSTR s);

} // namespace kv
