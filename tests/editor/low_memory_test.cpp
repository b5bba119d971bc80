// The real program under an address-space limit too small for its settings
// file: each allocation that fails makes its own operation fail (the rows or
// the icons that no longer fit), and the program goes on and ends on its own,
// never by a signal.
#include "tests/editor/editor_fixture.h"

namespace kv::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
#define KV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_ADDRESS_SANITIZER 1
#endif
#endif

TEST_F(EditorTest, AnAddressSpaceTooSmallForTheFileEndsWithoutASignal) {
#ifdef KV_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here";
#endif
    const int rows = 10000;
    SetGroup(0, Numbered("Program", rows));
    WriteSettings();
    struct Case {
        size_t megabytes;
        bool runsOut; // too small for every row and its icon
    } cases[] = {{240, false}, {115, true}, {100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.megabytes) + " MB");
        HeadlessOptions options;
        options.deviceDir = device_.Dir();
        options.addressSpaceLimit = c.megabytes << 20;
        HeadlessRun run = RunProgram("dump editor\ntap 2\n", options);
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << "exit " << run.exitCode << "\n"
                                                            << run.output;
        if (run.exitCode != 0)
            continue; // out of memory where nothing could fail alone: said on stderr
        nlohmann::json list = ShortcutList(Dump(run, "editor"));
        int listed = int(list["rows"].size());
        int icons = list.value("smallImages", -1);
        SCOPED_TRACE(std::to_string(listed) + " rows, " + std::to_string(icons) + " icons");
        EXPECT_LE(icons, listed);
        if (c.runsOut) {
            EXPECT_LT(icons, rows) << "the limit no longer runs short; lower it";
        } else {
            EXPECT_EQ(listed, rows);
            EXPECT_EQ(icons, rows);
        }
    }
}

} // namespace
} // namespace kv::test
