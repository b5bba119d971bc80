// The headless script language: steps, comments and errors with lines.
#include <gtest/gtest.h>

#include "platform/host/headless/script.h"
#include "win32/window.h"

using namespace kv::headless;

namespace {

// Feeds script texts to the parser and checks the steps or the error that come back; no step is
// carried out. A good script yields one step for each line that is neither blank nor a comment,
// with the fields its verb uses filled in. A bad one makes the parser return false with the line
// number and a message. The parameterised cases put one faulty line into an otherwise good script,
// and the last tests settle where a comment begins and how key names are matched.
TEST(Script, ParsesEveryKindOfStepWithItsLine) {
    std::vector<Step> steps;
    ScriptError error;
    ASSERT_TRUE(ParseScript("# a comment\n"
                            "\n"
                            "tap 1002\n"
                            "  tap-at 12 300\r\n"
                            "type Hello world \xE3\x81\x82\n"
                            "key Backspace\n"
                            "key ctrl down\n"
                            "answer YES\n"
                            "wait 800\n"
                            "dump after.json\n"
                            "shot screen.png\n"
                            "check stored\n"
                            "hold-at 11 107 600\n"
                            "await-broadcast 20\n",
                            steps, error))
        << error.line << ": " << error.message;
    ASSERT_EQ(steps.size(), 12u);
    EXPECT_EQ(steps[0].kind, StepKind::Tap);
    EXPECT_EQ(steps[0].id, 1002);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[1].kind, StepKind::TapAt);
    EXPECT_EQ(steps[1].x, 12);
    // That line ended in a carriage return and line feed, and the carriage return must not spoil
    // the number.
    EXPECT_EQ(steps[1].y, 300);
    // The three bytes E3 81 82 are the UTF-8 form of U+3042; the step holds UTF-16 text.
    EXPECT_EQ(steps[2].text, u"Hello world \u3042");
    EXPECT_EQ(steps[3].vk, UINT(VK_BACK));
    // A key without a direction is a full press; with "down" it is only held.
    EXPECT_EQ(steps[3].keyMode, KeyMode::Press);
    EXPECT_EQ(steps[4].vk, UINT(VK_CONTROL));
    EXPECT_EQ(steps[4].keyMode, KeyMode::Down);
    EXPECT_EQ(steps[5].id, IDYES);
    EXPECT_EQ(steps[6].ms, 800u);
    EXPECT_EQ(steps[7].name, "after.json");
    EXPECT_EQ(steps[8].kind, StepKind::Shot);
    EXPECT_EQ(steps[9].kind, StepKind::Check);
    EXPECT_EQ(steps[9].line, 12);
    EXPECT_EQ(steps[10].kind, StepKind::HoldAt);
    EXPECT_EQ(steps[10].x, 11);
    EXPECT_EQ(steps[10].y, 107);
    EXPECT_EQ(steps[10].ms, 600u);
    EXPECT_EQ(steps[11].kind, StepKind::AwaitBroadcast);
    // The script gives seconds here but the step keeps milliseconds, so 20 becomes 20000; wait and
    // hold-at take milliseconds directly.
    EXPECT_EQ(steps[11].ms, 20000u);
}

// One faulty line and a part of the message it must cause.
struct BadLine {
    const char* text;
    const char* message;
};

class ScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrors, NameTheLineAndTheProblem) {
    std::vector<Step> steps;
    ScriptError error;
    // The faulty line is the third, after a step and a comment, so an error line of 3 shows that
    // comments are counted.
    std::string script = std::string("tap 1\n# fine so far\n") + GetParam().text + "\ntap 2\n";
    EXPECT_FALSE(ParseScript(script, steps, error));
    EXPECT_EQ(error.line, 3);
    EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
}

// The byte sequences cover different ways to break UTF-8: FF and FE never occur in it, C0 AF is an
// overlong form of a slash, and ED A0 80 encodes the surrogate U+D800. For await-broadcast, 0 and
// 3601 both lie outside the accepted range.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrors,
    ::testing::Values(
        BadLine{"tap", "tap takes a control id"}, BadLine{"tap 12x", "tap takes a control id"},
        BadLine{"tap-at 5", "tap-at takes two screen coordinates"},
        BadLine{"type", "type takes a text"}, BadLine{"type \xFF\xFE", "not UTF-8"},
        BadLine{"type \xC0\xAF", "not UTF-8"}, BadLine{"type \xED\xA0\x80", "not UTF-8"},
        BadLine{"key Hyper", "unknown key \"Hyper\""},
        BadLine{"key Ctrl sideways", "expected down or up"},
        BadLine{"answer maybe", "answer takes yes, no, ok or cancel"},
        BadLine{"wait -5", "wait takes milliseconds"}, BadLine{"dump", "dump takes one name"},
        BadLine{"hold-at 5 6", "hold-at takes two screen coordinates and milliseconds"},
        BadLine{"await-broadcast", "await-broadcast takes seconds"},
        BadLine{"await-broadcast 0", "await-broadcast takes seconds"},
        BadLine{"await-broadcast 3601", "await-broadcast takes seconds"},
        BadLine{"jump 3", "unknown step \"jump\""}));

TEST(Script, ACommentAfterAStepIsNotPartOfIt) {
    std::vector<Step> steps;
    ScriptError error;
    // A # starts a comment only after white space. So "C# and F#" and "a#b.png" stay whole, while
    // "#the screen" is dropped although no space follows its #. The blanks before a comment go
    // too, which leaves "Mail" without trailing spaces.
    ASSERT_TRUE(ParseScript("tap 1   # the OK button\n"
                            "wait 800\t# the exit timer\n"
                            "key Escape # closes it\n"
                            "type Mail   # characters\n"
                            "type C# and F#\n"
                            "shot a#b.png #the screen\n",
                            steps, error))
        << error.line << ": " << error.message;
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].id, 1);
    EXPECT_EQ(steps[1].ms, 800u);
    EXPECT_EQ(steps[2].vk, UINT(VK_ESCAPE));
    EXPECT_EQ(steps[3].text, u"Mail");
    EXPECT_EQ(steps[4].text, u"C# and F#");
    EXPECT_EQ(steps[5].name, "a#b.png");
    // A step that is only a comment after its verb still lacks its argument.
    EXPECT_FALSE(ParseScript("tap # the OK button\n", steps, error));
    EXPECT_EQ(error.message, "tap takes a control id");
}

TEST(Script, KeyNamesAreCaseInsensitive) {
    EXPECT_EQ(KeyByName("ENTER"), UINT(VK_RETURN));
    EXPECT_EQ(KeyByName("pagedown"), UINT(VK_NEXT));
    // Zero means an unknown name: the key is called Escape, and the short form is not accepted.
    EXPECT_EQ(KeyByName("Esc"), 0u);
}

} // namespace
