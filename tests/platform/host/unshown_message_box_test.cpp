// A message box that the window system cannot make reaches stderr as one
// line of the program's own.
#include <gtest/gtest.h>

#include "platform/host/options.h"
#include "platform/host/unshown_message_box.h"
#include "win32/internal/window_host.h"
#include "win32/window.h"

namespace {

TEST(UnshownMessageBox, IsWrittenAsOneLineOfTheProgram) {
    struct Case {
        const char* what;
        const char16_t* text;
        std::string line;
    } cases[] = {
        {"plain", u"Can't write \\Windows\\Korvane.dat: Cannot allocate memory",
         "korvane-setup: Error!!: Can't write \\Windows\\Korvane.dat: Cannot allocate memory\n"},
        {"line breaks", u"two\r\nlines\nhere", "korvane-setup: Error!!: two  lines here\n"},
        {"beyond ASCII", u"\u30a8\u30e9\u30fc \U0001F600 \xD800!",
         "korvane-setup: Error!!: \xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC \xF0\x9F\x98\x80 "
         "\xEF\xBF\xBD!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        kv::host::WriteUnshownMessageBox(u"Error!!", c.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
}

// The host's reporter, as the program sets it: a box whose owner is gone
// cannot be made, and is said on stderr.
TEST(UnshownMessageBox, ABoxThatCannotBeMadeIsSaidOnStderr) {
    kv::win::SetUnshownMessageBoxReporter(kv::host::WriteUnshownMessageBox);
    HWND gone = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    testing::internal::CaptureStderr();
    int answer = MessageBoxW(gone, u"Can't load it", u"Error!!", MB_OK | MB_ICONINFORMATION);
    std::string said = testing::internal::GetCapturedStderr();
    kv::win::SetUnshownMessageBoxReporter(nullptr);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(said, "korvane-setup: Error!!: Can't load it\n");
}

} // namespace
