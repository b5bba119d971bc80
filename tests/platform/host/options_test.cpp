// The command line of korvane-setup.
#include <gtest/gtest.h>

#include "platform/host/options.h"

using kv::host::Options;

namespace {

// Checks the command line parser inside the test process, without starting the program. The tests
// pass only the arguments a user would type; this helper puts the program name in front, because
// the parser expects the layout of argv, and hands on the count and the array. The outcome comes
// back through the options, the help flag and the error text.
bool Parse(std::vector<const char*> args, Options& out, bool& help, std::string& error) {
    args.insert(args.begin(), "korvane-setup");
    return kv::host::ParseOptions(int(args.size()), args.data(), out, help, error);
}

TEST(Options, DefaultsAreTheHighResolutionScreenOnTheDefaultDevice) {
    Options o;
    // Starts as true so that the check below proves the parser clears the flag itself.
    bool help = true;
    std::string error;
    ASSERT_TRUE(Parse({}, o, help, error));
    EXPECT_FALSE(help);
    EXPECT_TRUE(o.deviceDir.empty());
    EXPECT_EQ(o.screenWidth, 480);
    EXPECT_EQ(o.screenHeight, 640);
    EXPECT_EQ(kv::host::ScreenDpi(o), 192);
    EXPECT_TRUE(o.script.empty());
    EXPECT_EQ(o.zoom, 0); // the largest that fits
}

TEST(Options, EveryOptionIsTaken) {
    Options o;
    bool help = false;
    std::string error;
    ASSERT_TRUE(Parse({"--device", "/tmp/d", "--screen", "240x320", "--zoom", "3", "--script",
                       "steps.txt", "--fail-menubar"},
                      o, help, error))
        << error;
    EXPECT_EQ(o.deviceDir, "/tmp/d");
    EXPECT_EQ(o.screenWidth, 240);
    EXPECT_EQ(o.screenHeight, 320);
    // The density follows the screen: 240 wide gives 96, and 480 wide gives 192 in the defaults
    // test.
    EXPECT_EQ(kv::host::ScreenDpi(o), 96);
    EXPECT_EQ(o.zoom, 3);
    EXPECT_EQ(o.script, "steps.txt");
    EXPECT_TRUE(o.failMenuBar);
    ASSERT_TRUE(Parse({"--help"}, o, help, error));
    EXPECT_TRUE(help);
}

TEST(Options, MistakesAreReported) {
    // Besides malformed sizes, this holds well-formed ones that are refused: 320x240 is the
    // accepted 240x320 turned on its side.
    const std::vector<std::vector<const char*>> bad = {
        {"--screen", "240"},      {"--screen", "240x"},
        {"--screen", "ax320"},    {"--screen", "320x240"},
        {"--screen", "640x480"},  {"--screen", "800x480"},
        {"--screen", "480x640 "}, {"--zoom", "0"},
        {"--zoom", "9"},          {"--device"},
        {"--script", ""},         {"--colour"},
    };
    for (const auto& args : bad) {
        Options o;
        bool help = false;
        std::string error;
        EXPECT_FALSE(Parse(args, o, help, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(Options, TheHelpAndMessagesNameTheRunningProgram) {
    EXPECT_EQ(kv::host::Usage("/d").rfind("usage: korvane-setup [", 0), 0u);
    kv::host::SetProgramName("korvane-today");
    EXPECT_STREQ(kv::host::ProgramName(), "korvane-today");
    EXPECT_EQ(kv::host::Usage("/d").rfind("usage: korvane-today [", 0), 0u);
    // The name is shared by the whole process, so it is put back for tests that run later.
    kv::host::SetProgramName("korvane-setup");
}

} // namespace
