// The korvane-dat tool, run as a program.
#ifdef KORVANE_DAT

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/settings_file/settings_fixture.h"

namespace {

// Runs the korvane-dat program through a shell and checks its exit status, its two output streams
// and the files it writes. Each test works in a temporary folder of its own, which also receives
// the program's stdout and stderr, so a later run overwrites what an earlier one printed. Many
// inputs start from the program's own defaults: the file is split into lines, edited by index and
// written back as UTF-16. The JSON from show is fed to build and the result compared with convert,
// which holds the three commands to one reading of the format.
struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, just as an empty file does, so tests that
// care whether a file was made ask std::filesystem::exists as well.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class KorvaneDatTest : public testing::Test {
  protected:
    // mkdtemp fills in the X's in place, so it needs the writable buffer of pattern; dir_ takes
    // the finished name after the call succeeded. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/kv-tool-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // prefix: shell commands before the tool's, such as a ulimit.
    ToolRun Tool(const std::string& arguments, const std::string& prefix = "") {
        // Both files lie in dir_ beside the test's own, so every listing of the folder has to
        // expect "stdout" and "stderr" too.
        std::string out = dir_ + "/stdout", err = dir_ + "/stderr";
        // The arguments go to the shell unquoted and are split at spaces, so paths and names used
        // in tests must hold no spaces or shell characters. A prefix such as "ulimit -v 65536; "
        // runs in the same shell, and the tool inherits the limit. The shell empties the stdout
        // file before the tool starts, so a command cannot take that file as its input.
        std::string command =
            prefix + std::string(KORVANE_DAT) + " " + arguments + " >" + out + " 2>" + err;
        int status = std::system(command.c_str());
        // system gives a wait status, not an exit code. If the shell did not exit normally the
        // result is -1, which matches none of the expected codes.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the next Tool call reads it. An existing file is replaced whole.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    std::string dir_;
};

// The search goes on one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa", at 0 and at 1.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(KorvaneDatTest, WrongUseShowsUsageAndExits2) {
    // No command, too few operands, an unknown command and too many operands: all must give status
    // 2, which keeps wrong use apart from the 1 of a file that failed.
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
    ToolRun version = Tool("--version");
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 can match at the very start and nowhere else, so this is a test for a
    // prefix; the version after it is left open.
    EXPECT_EQ(version.out.rfind("korvane-dat ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.back(), '\n');
}

TEST_F(KorvaneDatTest, DefaultsThenShowThenConvert) {
    ASSERT_EQ(Tool("defaults " + Path("d.dat")).exitCode, 0);
    std::string defaults = Slurp(Path("d.dat"));
    // 4 opening lines, 21 settings and 3 more lines make 28; 8 groups of 21 lines follow, and 28 +
    // 8 * 21 = 196. The line indexes in the tests below rest on this layout.
    EXPECT_EQ(SplitLines(defaults).size(), 196u);

    ToolRun show = Tool("show " + Path("d.dat"));
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_EQ(show.out.rfind("{\"result\":1,\"config\":{\"LauncherHeight\":100,", 0), 0u);
    EXPECT_NE(show.out.find("\"FontFace\":\"Tahoma\",\"groups\":[{\"groupname\":\"Main\""),
              std::string::npos);
    EXPECT_EQ(Count(show.out, "\"groupname\":"), 8u);
    // Two layers of escaping: the C++ literal stands for \\Windows\\Start Menu in the JSON, which
    // is \Windows\Start Menu in the file.
    EXPECT_EQ(Count(show.out, "\"ImportPath\":\"\\\\Windows\\\\Start Menu\""), 8u);
    EXPECT_EQ(Count(show.out, "\"ItemCount\":0,\"items\":[]"), 8u);

    ASSERT_EQ(Tool("convert " + Path("d.dat") + " " + Path("c.dat")).exitCode, 0);
    // A file already in the current form must come through convert byte for byte, so converting it
    // again changes nothing.
    EXPECT_EQ(Slurp(Path("c.dat")), defaults);
    EXPECT_EQ(Slurp(Path("d.dat")), defaults) << "the input stays as it was";
}

TEST_F(KorvaneDatTest, ShowsShortcutsAndConvertsOldFiles) {
    ASSERT_EQ(Tool("defaults " + Path("d.dat")).exitCode, 0);
    std::vector<std::u16string> lines = SplitLines(Slurp(Path("d.dat")));
    lines[1] = u"Pellart\r\n";
    // Group 0 starts at index 28 and its shortcut count is the last of its 21 lines, index 48. The
    // count must agree with the entry put in below, or the lines after it would be read as the
    // wrong fields.
    lines[28 + 20] = u"1\r\n";
    // One shortcut is five lines: name, file path, command line, icon path and icon index. The
    // name has half-width kana and quotes to try both UTF-8 output and JSON escaping.
    std::vector<std::u16string> entry = {u"ｽｷﾝ \"q\"\r\n", u"\\Windows\\a.exe\r\n", u"-x\r\n",
                                         u"\r\n", u"-3\r\n"};
    // Index 49 is the line right after the count of group 0, where its first shortcut belongs and
    // where group 1 began until now.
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
    // The 196 lines of a file without shortcuts plus the five of the one added.
    EXPECT_EQ(converted.size(), 201u);
}

TEST_F(KorvaneDatTest, RejectedAndUnreadableFiles) {
    // The signature on the second line is one the loader does not know, so the file can be read
    // but is rejected.
    Write("bad.dat", Utf16Bytes(u"\uFEFF\r\nOther\r\n1205\r\n"));
    ToolRun show = Tool("show " + Path("bad.dat"));
    EXPECT_EQ(show.exitCode, 1);
    // A rejected file still gives JSON, with result 0 and the default settings, so a caller has to
    // look at the result or the exit status and not just at whether there is output.
    EXPECT_EQ(show.out.rfind("{\"result\":0,\"config\":{\"LauncherHeight\":100,", 0), 0u);

    // A rejected file still converts to what the model holds: the defaults.
    EXPECT_EQ(Tool("convert " + Path("bad.dat") + " " + Path("out.dat")).exitCode, 0);
    EXPECT_EQ(SplitLines(Slurp(Path("out.dat"))).size(), 196u);

    // Here nothing can be read at all, from a missing file or from a folder given as the file.
    // Unlike a rejected file, this prints no JSON and must not create OUT.
    for (const std::string& arguments :
         {"show " + Path("missing.dat"), "convert " + Path("missing.dat") + " " + Path("never.dat"),
          "show " + dir_}) {
        SCOPED_TRACE(arguments);
        ToolRun failed = Tool(arguments);
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_NE(failed.err.find("cannot read"), std::string::npos);
        EXPECT_EQ(failed.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(Path("never.dat")));
    EXPECT_EQ(Tool("defaults " + Path("no/such/folder/out.dat")).exitCode, 1);
}

// A settings file with shortcuts in two groups: non-ASCII names, a pair of
// surrogates and a lone one, quotes, backslashes and tabs, negative numbers.
std::string ShortcutsFile() {
    // Must stay exactly what the tool writes for the same settings, with the current signature and
    // version, because one test compares the tool's output with these bytes.
    std::vector<std::u16string> lines = {u"\uFEFF", u"Korvane", u"1205", u"1855"};
    const char16_t* header[] = {u"120", u"7",  u"0", u"0", u"1",     u"1",  u"-35",
                                u"1",   u"0",  u"1", u"0", u"\\a b", u"-x", u"1",
                                u"0",   u"-4", u"1", u"0", u"1",     u"9",  u"ＭＳ ゴシック"};
    lines.insert(lines.end(), std::begin(header), std::end(header));
    lines.insert(lines.end(), {u"1855", u"8", u"19"});
    for (int g = 0; g < 8; ++g) {
        // The tab in the name needs a JSON escape, and the digit makes each group's name unique,
        // so a test can pick out a single group by its text.
        std::u16string name = u"G\t" + std::u16string(1, static_cast<char16_t>(u'0' + g));
        lines.insert(lines.end(), {name,  u"1", u"2",  u"3",          u"4",
                                   u"5",  u"6", u"7",  u"32",         u"1",
                                   u"70", u"0", u"14", u"\\back.bmp", u"1",
                                   u"",   u"",  u"",   u"",           u"\\Windows\\Start Menu"});
        // Group 0 gets three shortcuts, group 5 one and the rest none, so empty groups stand
        // between filled ones and a wrong count would shift the groups after it.
        int count = g == 0 ? 3 : g == 5 ? 1 : 0;
        lines.push_back(std::u16string(1, static_cast<char16_t>(u'0' + count)));
        for (int i = 0; i < count; ++i) {
            // The path holds a surrogate pair and the command line a lone high surrogate, which
            // has no UTF-8 form and must survive as a JSON escape. 253 characters is the longest
            // text written uncut, and -2147483648 the lowest 32-bit number.
            lines.insert(lines.end(), {u"ｽｷﾝ \"q\" \\ " + std::u16string(1, u'a' + i),
                                       u"\\Windows\\\U0001F600.exe", u"\xD800 lone",
                                       std::u16string(253, u'w'), u"-2147483648"});
        }
    }
    return Utf16File(lines);
}

// Tries a current file, an older one and one full of awkward texts. Taking the detour through JSON
// must lose nothing that convert keeps.
TEST_F(KorvaneDatTest, ShowThenBuildGivesTheBytesOfConvert) {
    ASSERT_EQ(Tool("defaults " + Path("defaults.dat")).exitCode, 0);
    std::vector<std::u16string> old = SplitLines(Slurp(Path("defaults.dat")));
    old[1] = u"Pellart\r\n";
    old[2] = u"1200\r\n";
    // Indexes 19 to 24 are the last six of the 21 settings. Without them the part before the
    // groups shrinks from 28 lines to 22, the offset used in the loop below.
    old.erase(old.begin() + 19, old.begin() + 25); // the values of versions after 1200
    // Runs from the last group to the first, so that each removal moves just the lines after it.
    // ImportPath of group 7 is at 22 + 7 * 21 + 19 = 188; going upwards, every removal would put
    // the next index off by one.
    for (int g = 7; g >= 0; --g)
        old.erase(old.begin() + 22 + g * 21 + 19); // ImportPath
    std::u16string oldText;
    for (const std::u16string& line : old)
        oldText += line;
    Write("old.dat", Utf16Bytes(oldText));
    Write("shortcuts.dat", ShortcutsFile());
    for (const char* name : {"defaults.dat", "old.dat", "shortcuts.dat"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Tool(std::string("show ") + Path(name)).exitCode, 0);
        // The build below writes to the same stdout file, and the shell empties it before the tool
        // starts, so the JSON has to be copied away first.
        std::filesystem::copy_file(Path("stdout"), Path("kept.json"),
                                   std::filesystem::copy_options::overwrite_existing);
        ToolRun build = Tool("build " + Path("kept.json") + " " + Path("built.dat"));
        ASSERT_EQ(build.exitCode, 0) << build.err;
        ASSERT_EQ(Tool(std::string("convert ") + Path(name) + " " + Path("converted.dat")).exitCode,
                  0);
        EXPECT_EQ(Slurp(Path("built.dat")), Slurp(Path("converted.dat")));
    }
    // built.dat comes from the last name in the loop, so shortcuts.dat has to stay last in that
    // list.
    EXPECT_EQ(Slurp(Path("built.dat")), ShortcutsFile()) << "written as it was read";
}

// One fault in the JSON of show: the text it replaces and what replaces it,
// and what the message must say.
struct JsonFault {
    // The first place in the JSON where this text stands is replaced, so a field that every group
    // has is changed in group 0.
    const char* find;
    const char* replace;
    // Looked for anywhere in stderr, after the "korvane-dat: FILE:" that each message must start
    // with.
    const char* message;
};

TEST_F(KorvaneDatTest, BuildRefusesEachFaultNamingTheFieldAndWritesNothing) {
    Write("shortcuts.dat", ShortcutsFile());
    ASSERT_EQ(Tool("show " + Path("shortcuts.dat")).exitCode, 0);
    const std::string json = Slurp(Path("stdout"));
    // From the comma before the eighth group to the end of the JSON. Dropping the four characters
    // that close the list and the two objects leaves ",{...}", a piece that can be taken out or
    // doubled with the JSON still well formed: 7 groups or 9.
    const std::string lastGroup = json.substr(json.rfind(",{\"groupname\""));
    const std::string groupTail = lastGroup.substr(0, lastGroup.size() - 4); // less "]}}\n"
    const std::string longText(256, 'x');
    // Where a value is replaced by one of another type, as with FontFace, the old text becomes the
    // value of an added key "x". That keeps the JSON well formed, so the type is the first thing
    // wrong with it.
    const JsonFault faults[] = {
        {"{\"result\":1,", "{\"result\":1,\"extra\":2,", "extra: unknown field"},
        {"\"TabWidth\":-35,", "\"TabWidth\":-35,\"Colour\":1,", "config.Colour: unknown field"},
        {"\"IconIndex\":-2147483648}", "\"IconIndex\":-2147483648,\"Size\":1}",
         "config.groups[0].items[0].Size: unknown field"},
        {"\"LauncherHeight\":120", "\"LauncherHeight\":\"120\"",
         "config.LauncherHeight: expected an integer, found a string"},
        {"\"LauncherHeight\":120", "\"LauncherHeight\":true",
         "config.LauncherHeight: expected an integer, found a boolean"},
        {"\"HMargin\":2", "\"HMargin\":2.5", "config.groups[0].HMargin: expected an integer"},
        {"\"HMargin\":2", "\"HMargin\":2e3", "config.groups[0].HMargin: expected an integer"},
        {"\"TabWidth\":-35", "\"TabWidth\":2147483648",
         "config.TabWidth: the number is outside the 32-bit range"},
        {"\"FontFace\":\"", "\"FontFace\":9,\"x\":\"",
         "config.FontFace: expected a string, found a number"},
        {"\"FontFace\":\"", "\"FontFace\":null,\"x\":\"",
         "config.FontFace: expected a string, found null"},

        {"\"CommandLine\":\"\\ud800 lone\"", "\"CommandLine\":\"a\\nb\"",
         "config.groups[0].items[0].CommandLine: holds a line feed"},
        {"\"CommandLine\":\"\\ud800 lone\"", "\"CommandLine\":\"a\\u0000b\"",
         "config.groups[0].items[0].CommandLine: holds a NUL character"},
        {"\"ItemCount\":3", "\"ItemCount\":2", "config.groups[0].ItemCount: 2, but items holds 3"},
        {"\"ItemCount\":3", "\"ItemCount\":-1", "config.groups[0].ItemCount: a count cannot be"},
        {"\"TabWidth\":-35,", "", "config.TabWidth: missing"},
        {"\"TabWidth\":-35,", "\"TabWidth\":-35,\"TabWidth\":1,", "config.TabWidth: given twice"},
        {"\"FontFace\":\"", "\"FontFace\":\"\\q", "unknown escape"},
        {"{\"result\":1,", "{\"result\":1,,", ""},
        {"{\"result\":1,", "[", "expected an object, found an array"},
    };
    // These need texts made at run time, which the plain pointers of JsonFault could not own; both
    // tables are copied into one list of strings below.
    const std::string cases[][3] = {
        // groups: one fewer, one more
        {groupTail, "", "config.groups: 7 groups, expected 8"},
        {groupTail, groupTail + groupTail, "config.groups[8]: more than 8 groups"},
        {"}\n", "} x\n", "more after the end of the JSON object"},
        {"\"groupname\":\"G\\t0\"", "\"groupname\":\"" + longText + "\"",
         "config.groups[0].groupname: longer than 255 characters, the most a text holds"},
        {json, json.substr(0, json.size() / 2), "1:"},
    };
    std::vector<std::array<std::string, 3>> all;
    for (const JsonFault& f : faults)
        all.push_back({f.find, f.replace, f.message});
    for (const auto& c : cases)
        all.push_back({c[0], c[1], c[2]});
    // Stays in place through all the cases, so one build that touched OUT would show up in its own
    // case.
    Write("out.dat", "old bytes");
    for (const auto& [find, replace, message] : all) {
        SCOPED_TRACE(replace.substr(0, 80));
        size_t at = json.find(find);
        // A text that is not in the JSON would make the replace below throw; this stops with the
        // text that was not found.
        ASSERT_NE(at, std::string::npos) << find;
        std::string faulty = json;
        faulty.replace(at, find.size(), replace);
        Write("faulty.json", faulty);
        ToolRun build = Tool("build " + Path("faulty.json") + " " + Path("out.dat"));
        EXPECT_EQ(build.exitCode, 1);
        EXPECT_EQ(build.err.rfind("korvane-dat: " + Path("faulty.json") + ":", 0), 0u) << build.err;
        EXPECT_NE(build.err.find(message), std::string::npos) << build.err;
        EXPECT_EQ(Slurp(Path("out.dat")), "old bytes");
        // The same fault again with an OUT that does not exist yet: a refused build must not
        // create it either.
        ToolRun fresh = Tool("build " + Path("faulty.json") + " " + Path("new.dat"));
        EXPECT_EQ(fresh.exitCode, 1);
        EXPECT_FALSE(std::filesystem::exists(Path("new.dat")));
    }
    // After all the refused builds the folder holds the test's own files and nothing else, so no
    // temporary file was left behind. The names are sorted because a directory is listed in no
    // fixed order.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"faulty.json", "out.dat", "shortcuts.dat", "stderr",
                                               "stdout"}));
}

// The file layer's faults (--fail-file): a failure before the rename leaves
// OUT as it was and exits 1; a folder sync that alone failed after it leaves
// the new OUT, warns and exits 3; a bad fault is wrong use.
TEST_F(KorvaneDatTest, AFolderSyncThatAloneFailedIsAWarningWithItsOwnStatus) {
    ASSERT_EQ(Tool("defaults " + Path("d.dat")).exitCode, 0);
    std::string converted = Slurp(Path("d.dat"));
    struct Case {
        // STEP:N:ERROR, where N counts the calls of that step from 1: sync:1 is the sync of the
        // new file's data and sync:2 that of the folder after the rename.
        const char* fault;
        int exitCode;
        std::string err; // after "korvane-dat: "
        // True where the rename had already taken place when the fault struck, so OUT holds the
        // new bytes.
        bool newFile;
    } cases[] = {
        {"sync:2:EIO", 3,
         "warning: wrote " + Path("out.dat") +
             ", but cannot sync its folder: Input/output error; a crash may still bring the "
             "old file back\n",
         true},
        {"sync:1:EIO", 1, "cannot write " + Path("out.dat") + ": Input/output error\n", false},
        {"rename:1:EROFS", 1, "cannot write " + Path("out.dat") + ": Read-only file system\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Written anew for each case, since the first one really replaces OUT.
        Write("out.dat", "old bytes");
        ToolRun run = Tool(std::string("--fail-file ") + c.fault + " convert " + Path("d.dat") +
                           " " + Path("out.dat"));
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, "korvane-dat: " + c.err);
        EXPECT_EQ(Slurp(Path("out.dat")), c.newFile ? converted : "old bytes");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"d.dat", "out.dat", "stderr", "stdout"}));
    }
    // An N of 0 names no call, so the option is refused as wrong use before any command runs and
    // OUT is not created.
    ToolRun bad = Tool("--fail-file sync:0:EIO defaults " + Path("never.dat"));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--fail-file takes STEP:N:ERROR"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Path("never.dat")));
    EXPECT_NE(Tool("--help").out.find("3 OUT written, but its folder could not be synced"),
              std::string::npos);
}

// A file that memory cannot hold whole (Tools' block of records is some
// 40 MB, the address space limited to 64 MB) is an error: nothing is shown
// and OUT is not written, so converting a file onto itself loses nothing.
// One rule for a text in show, convert and build: a NUL ends it, a CR stays,
// and a line the load split or shortened is named by show and convert; show
// then build writes what convert writes, and that loads whole.
TEST_F(KorvaneDatTest, ALineTheLoadCutIsNamedAndShowBuildAndConvertAgree) {
    ASSERT_EQ(Tool("defaults " + Path("d.dat")).exitCode, 0);
    std::vector<std::u16string> lines = SplitLines(Slurp(Path("d.dat")));
    lines[28 + 20] = u"1\r\n"; // one shortcut in group 0: lines 50 to 54
    std::vector<std::u16string> entry = {u"Calculator\r\n", u"\\Windows\\calc.exe\r\n", u"-x\r\n",
                                         u"\r\n", u"0\r\n"};
    lines.insert(lines.begin() + 28 + 21, entry.begin(), entry.end());
    struct Case {
        // The case with a NUL gives its length, 7 units, because a string made from the bare
        // literal would end at the NUL and lose the rest.
        std::u16string commandLine; // line 52
        std::string shown;          // CommandLine as show prints it
        std::string said;           // after "did not load completely"
    } cases[] = {
        {std::u16string(u"ab\0cd\r\n", 7), "ab", " (line 52 holds a NUL, which ends its text)"},
        {u"a\rb\r\n", "a\\rb", ""},
        {u"ab\ncd\r\n", "ab", " (line 52 ends in LF without CR)"},
        {std::u16string(300, u'w') + u"\r\n", std::string(255, 'w'),
         " (line 52 is longer than the 255 units a line can take)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        std::vector<std::u16string> file = lines;
        file[28 + 21 + 2] = c.commandLine;
        std::u16string text;
        for (const std::u16string& line : file)
            text += line;
        Write("cut.dat", Utf16Bytes(text));
        ToolRun show = Tool("show " + Path("cut.dat"));
        // A case with nothing in said is one that loads in full: show then exits 0 and neither
        // command warns.
        bool whole = c.said.empty();
        EXPECT_EQ(show.exitCode, whole ? 0 : 1);
        EXPECT_NE(show.out.find("\"CommandLine\":\"" + c.shown + "\","), std::string::npos)
            << show.out.substr(0, 2000);
        std::string named = "korvane-dat: " + Path("cut.dat") + " did not load completely" + c.said;
        EXPECT_EQ(show.err, whole ? "" : named + "\n");
        // show prints its JSON even when it exits 1 for an incomplete load, and build must accept
        // that JSON.
        Write("cut.json", show.out);
        ToolRun convert = Tool("convert " + Path("cut.dat") + " " + Path("converted.dat"));
        // Unlike show, convert counts an incomplete load as success: it warns and writes what was
        // read.
        EXPECT_EQ(convert.exitCode, 0);
        EXPECT_EQ(convert.err, whole ? "" : named + "; writing what was read\n");
        ToolRun build = Tool("build " + Path("cut.json") + " " + Path("built.dat"));
        EXPECT_EQ(build.exitCode, 0) << build.err;
        EXPECT_EQ(Slurp(Path("built.dat")), Slurp(Path("converted.dat")));
        EXPECT_EQ(Tool("show " + Path("converted.dat")).exitCode, 0)
            << "convert wrote a whole file";
    }
    // 255 characters are written as 253, as the editor saves them, and said.
    ToolRun build = Tool("build " + Path("cut.json") + " " + Path("built.dat"));
    // Uses the cut.json left by the last case, so the overlong line has to stay last: 300
    // characters were loaded as 255, and build writes 253 of them.
    EXPECT_EQ(build.err, "korvane-dat: warning: " + Path("cut.json") +
                             ": 1 text longer than 253 characters, written cut to 253 (the first: "
                             "config.groups[0].items[0].CommandLine)\n");
}

// What build reads is bounded: a text or key too long and a file too large
// are errors naming the limit, and what is echoed of them is their start.
TEST_F(KorvaneDatTest, BuildBoundsWhatItReadsAndEchoes) {
    ASSERT_EQ(Tool("defaults " + Path("d.dat")).exitCode, 0);
    ASSERT_EQ(Tool("show " + Path("d.dat")).exitCode, 0);
    const std::string json = Slurp(Path("stdout"));
    // 20 MiB, far more than any text may hold, used once as a key and once as a value.
    const std::string huge(20 << 20, 'k');
    struct Case {
        std::string find, replace, message;
    } cases[] = {
        {"\"TabWidth\":35,", "\"TabWidth\":35,\"" + huge + "\":1,",
         "config." + std::string(40, 'k') + "...: unknown field"},
        {"\"FontFace\":\"Tahoma\"", "\"FontFace\":\"" + huge + "\"",
         "config.FontFace: longer than 255 characters, the most a text holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string faulty = json;
        size_t at = faulty.find(c.find);
        ASSERT_NE(at, std::string::npos);
        faulty.replace(at, c.find.size(), c.replace);
        Write("big.json", faulty);
        ToolRun build = Tool("build " + Path("big.json") + " " + Path("out.dat"));
        EXPECT_EQ(build.exitCode, 1);
        EXPECT_NE(build.err.find(c.message), std::string::npos) << build.err.substr(0, 300);
        // The whole message stays short although the key or text is 20 MiB long; of the key, the
        // first 40 characters and "..." are shown.
        EXPECT_LT(build.err.size(), 300u);
    }
    // A file past the limit, sparse: refused before a byte is read.
    std::filesystem::resize_file(Path("big.json"), (uint64_t{1} << 30) + 1);
    ToolRun large = Tool("build " + Path("big.json") + " " + Path("out.dat"));
    EXPECT_EQ(large.exitCode, 1);
    EXPECT_EQ(large.err, "korvane-dat: cannot read " + Path("big.json") +
                             ": larger than 1 GiB, the most build reads\n");
    // Opening a pipe that nobody writes to would normally wait forever, so the tool has to find
    // out that it is not a regular file instead of hanging the test.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    for (const std::string& command :
         {"build " + Path("fifo") + " " + Path("out.dat"), "show " + Path("fifo")}) {
        ToolRun fifo = Tool(command);
        EXPECT_EQ(fifo.exitCode, 1);
        EXPECT_EQ(fifo.err, "korvane-dat: cannot read " + Path("fifo") + ": not a regular file\n");
    }
    EXPECT_FALSE(std::filesystem::exists(Path("out.dat")));
}

// Needs a file whose records outgrow the memory limit while the program itself still starts under
// it, so the count of shortcuts and the limit must be changed together.
TEST_F(KorvaneDatTest, AFileThatMemoryCannotHoldWholeIsAnError) {
#if defined(__SANITIZE_ADDRESS__)
    // GTEST_SKIP returns from the test, so the rest is still compiled but does not run.
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The feature check sits in an #if of its own because a compiler without __has_feature could
    // not parse the call, even behind a defined() in the same condition.
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
#endif
    ASSERT_EQ(Tool("defaults " + Path("d.dat")).exitCode, 0);
    std::vector<std::u16string> lines = SplitLines(Slurp(Path("d.dat")));
    // Utf16File is given lines without their endings, so the CR LF has to come off or it would
    // stand there twice.
    for (std::u16string& line : lines)
        line.erase(line.size() - 2); // CR LF
    // 28 lines before the groups, 21 of group 0 and 20 of group 1 give index 69; the ASSERT below
    // catches a layout that has changed.
    size_t toolsCount = 28 + 21 + 20; // the count line of group 1
    ASSERT_EQ(lines[toolsCount], u"0");
    lines[toolsCount] = u"600000";
    std::string big = Utf16File({lines.begin(), lines.begin() + static_cast<long>(toolsCount) + 1});
    // 13 UTF-16 units with the line endings, or 26 bytes; 600000 of them make 15.6 MB.
    const std::string entry = Utf16File({u"t", u"p", u"", u"", u"0"});
    // Room for everything at once, so the string is not copied again and again while it grows.
    big.reserve(big.size() + 600000 * entry.size() + 4096);
    for (int i = 0; i < 600000; ++i)
        big += entry;
    big += Utf16File({lines.begin() + static_cast<long>(toolsCount) + 1, lines.end()});
    // Read in one go: the file is 15 MB.
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        std::string read(static_cast<size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(read.data(), static_cast<std::streamsize>(read.size()));
        return read;
    };
    Write("big.dat", big);
    // Without the limit the same file converts to the same bytes, so the failures below come from
    // the lack of memory and not from the file.
    ToolRun whole = Tool("convert " + Path("big.dat") + " " + Path("whole.dat"));
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both 15 MB strings on a failure.
    EXPECT_TRUE(bytes(Path("whole.dat")) == big);

    // ulimit -v counts in units of 1024 bytes: 65536 of them are 64 MiB.
    const std::string limited = "ulimit -v 65536; ";
    for (const std::string& command :
         {"show " + Path("big.dat"), "convert " + Path("big.dat") + " " + Path("big.dat")}) {
        SCOPED_TRACE(command);
        ToolRun run = Tool(command, limited);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "korvane-dat: cannot read " + Path("big.dat") +
                               " whole: Cannot allocate memory\n");
        // The load has to fail before show prints anything, so no reader gets half of the JSON.
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(bytes(Path("big.dat")) == big) << "converting onto itself lost nothing";
    }
}

} // namespace

#endif
