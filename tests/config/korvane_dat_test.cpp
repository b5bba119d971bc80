// The korvane-dat tool, run as a program.
#ifdef KORVANE_DAT

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/config/settings_fixture.h"

namespace {

struct ToolRun {
    // This is -1 when std::system does not report a normal exit, so it equals none of the codes 0,
    // 1 and 2 the tests expect.
    int exitCode;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test a new temporary folder that holds its input files, the tool's results and the
// captured streams, so one removal in TearDown clears them together.
class KorvaneDatTest : public testing::Test {
  protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp overwrites the six X in place, so it needs this writable string, which
        // afterwards holds the folder's real name.
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/kv-tool-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The shell splits the arguments at blanks and sends both streams to files. The next run
    // truncates those files, so their text is copied into the result here.
    ToolRun Tool(const std::string& arguments) {
        std::string out = dir_ + "/stdout", err = dir_ + "/stderr";
        std::string command = std::string(KORVANE_DAT) + " " + arguments + " >" + out + " 2>" + err;
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    std::string dir_;
};

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(KorvaneDatTest, WrongUseShowsUsageAndExits2) {
    // The cases are no command, too few files, too many files and an unknown command. They share
    // exit code 2, with the usage text on stderr and nothing on stdout.
    for (const char* arguments :
         {"", "show", "show a b", "convert a", "defaults", "frobnicate x", "defaults a b"}) {
        SCOPED_TRACE(arguments);
        ToolRun run = Tool(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("usage: korvane-dat show FILE"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
    ToolRun help = Tool("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("korvane-dat convert FILE OUT"), std::string::npos);
}

TEST_F(KorvaneDatTest, DefaultsThenShowThenConvert) {
    ASSERT_EQ(Tool("defaults " + Path("d.dat")).exitCode, 0);
    std::string defaults = Slurp(Path("d.dat"));
    EXPECT_EQ(SplitLines(defaults).size(), 196u);

    ToolRun show = Tool("show " + Path("d.dat"));
    EXPECT_EQ(show.exitCode, 0);
    // rfind with position 0 can match at the start alone, so this checks how the output begins.
    EXPECT_EQ(show.out.rfind("{\"result\":1,\"config\":{\"LauncherHeight\":100,", 0), 0u);
    EXPECT_NE(show.out.find("\"FontFace\":\"Tahoma\",\"groups\":[{\"groupname\":\"Main\""),
              std::string::npos);
    EXPECT_EQ(Count(show.out, "\"groupname\":"), 8u);
    // Two levels of escaping meet here: four backslashes in the source are two in the JSON text,
    // which stand for one in the path.
    EXPECT_EQ(Count(show.out, "\"ImportPath\":\"\\\\Windows\\\\Start Menu\""), 8u);
    EXPECT_EQ(Count(show.out, "\"ItemCount\":0,\"items\":[]"), 8u);

    ASSERT_EQ(Tool("convert " + Path("d.dat") + " " + Path("c.dat")).exitCode, 0);
    EXPECT_EQ(Slurp(Path("c.dat")), defaults);
    EXPECT_EQ(Slurp(Path("d.dat")), defaults) << "the input stays as it was";
}

TEST_F(KorvaneDatTest, ShowsShortcutsAndConvertsOldFiles) {
    ASSERT_EQ(Tool("defaults " + Path("d.dat")).exitCode, 0);
    std::vector<std::u16string> lines = SplitLines(Slurp(Path("d.dat")));
    lines[1] = u"Pellart\r\n";
    lines[28 + 20] = u"1\r\n";
    std::vector<std::u16string> entry = {u"ｽｷﾝ \"q\"\r\n", u"\\Windows\\a.exe\r\n", u"-x\r\n",
                                         u"\r\n", u"-3\r\n"};
    // The entry's five lines must follow their count directly, at index 49, before the second
    // group's block begins.
    lines.insert(lines.begin() + 28 + 21, entry.begin(), entry.end());
    std::u16string text;
    for (const std::u16string& line : lines)
        text += line;
    Write("p.dat", Utf16Bytes(text));

    ToolRun show = Tool("show " + Path("p.dat"));
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_NE(show.out.find("\"ItemCount\":1,\"items\":[{\"Name\":\"ｽｷﾝ \\\"q\\\"\","
                            "\"FilePath\":\"\\\\Windows\\\\a.exe\",\"CommandLine\":\"-x\","
                            "\"IconPath\":\"\",\"IconIndex\":-3}]"),
              std::string::npos)
        << show.out;

    ASSERT_EQ(Tool("convert " + Path("p.dat") + " " + Path("k.dat")).exitCode, 0);
    std::vector<std::u16string> converted = SplitLines(Slurp(Path("k.dat")));
    EXPECT_EQ(converted[1], u"Korvane\r\n");
    // The 196 lines of a file without shortcuts plus the five of the one shortcut make 201.
    EXPECT_EQ(converted.size(), 201u);
}

TEST_F(KorvaneDatTest, RejectedAndUnreadableFiles) {
    // The product line matches neither accepted name. The tool still prints a configuration, but
    // with result 0 and exit code 1.
    Write("bad.dat", Utf16Bytes(u"\uFEFF\r\nOther\r\n1205\r\n"));
    ToolRun show = Tool("show " + Path("bad.dat"));
    EXPECT_EQ(show.exitCode, 1);
    EXPECT_EQ(show.out.rfind("{\"result\":0,\"config\":{\"LauncherHeight\":100,", 0), 0u);

    // A rejected file still converts to what the model holds: the defaults.
    EXPECT_EQ(Tool("convert " + Path("bad.dat") + " " + Path("out.dat")).exitCode, 0);
    EXPECT_EQ(SplitLines(Slurp(Path("out.dat"))).size(), 196u);

    // Unlike a rejected file, a path that cannot be read, be it missing or a folder, yields no
    // JSON, just a message on stderr.
    for (const std::string& arguments :
         {"show " + Path("missing.dat"), "convert " + Path("missing.dat") + " " + Path("never.dat"),
          "show " + dir_}) {
        SCOPED_TRACE(arguments);
        ToolRun failed = Tool(arguments);
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_NE(failed.err.find("cannot read"), std::string::npos);
        EXPECT_EQ(failed.out, "");
    }
    // A convert whose input cannot be read must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(Path("never.dat")));
    EXPECT_EQ(Tool("defaults " + Path("no/such/folder/out.dat")).exitCode, 1);
}

} // namespace

#endif
