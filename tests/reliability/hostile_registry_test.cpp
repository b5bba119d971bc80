// Things at the registry file's name that no program can read as one: a
// FIFO, links to endless devices, a folder, a file larger than memory, a key
// a million levels deep.
// Each program starts without waiting on it, says on stderr why it cannot
// read it, runs its script and ends by itself; what stands there is left as
// it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "tests/reliability/program_processes.h"

using namespace std::chrono_literals;

namespace kv::test {
namespace {

std::string MillionLevelKey() {
    std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER";
    text.reserve(text.size() + 2000000 + 8);
    for (int level = 0; level < 1000000; ++level)
        text += "\\k";
    return text + "]\r\n";
}

// What stands at path: its type, and for a link its target.
std::string Kind(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return "none";
    if (S_ISLNK(st.st_mode)) {
        char target[256] = {};
        ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        return "link to " + std::string(target, n > 0 ? size_t(n) : 0);
    }
    return S_ISFIFO(st.st_mode)  ? "fifo"
           : S_ISDIR(st.st_mode) ? "folder"
                                 : "file of " + std::to_string(st.st_size) + " bytes";
}

TEST(HostileRegistry, EachProgramSaysWhyItCannotReadTheRegistryAndRunsWithoutWaitingOnIt) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* said;
    } cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "not a regular file"},
        {"a link to /dev/zero",
         [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
         "it is a symbolic link"},
        {"a link to /dev/urandom",
         [](const std::string& p) { ASSERT_EQ(symlink("/dev/urandom", p.c_str()), 0); },
         "it is a symbolic link"},
        {"a folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); },
         "not a regular file"},
        {"a file of 2 GiB (sparse)",
         [](const std::string& p) {
             Spit(p, "");
             ASSERT_EQ(truncate(p.c_str(), off_t{2} << 30), 0);
         },
         "larger than the registry's limit of 1 GiB"},
        {"a key a million levels deep", [](const std::string& p) { Spit(p, MillionLevelKey()); },
         "line 3: keys nested deeper than 512 levels"},
    };
    struct Program {
        const char* path;
        const char* script; // ends it: Cancel; a dump, after which the script is done
        const char* name;   // which each of its lines begins with
    } programs[] = {{KORVANE_SETUP, "tap 2", "korvane-setup"},
                    {KORVANE_TODAY, "dump", "korvane-today"}};
    for (const Case& c : cases) {
        for (const Program& p : programs) {
            SCOPED_TRACE(std::string(c.what) + ", " + p.path);
            ScratchFolder scratch;
            const std::string device = scratch / "device";
            std::filesystem::create_directories(device + "/root/Windows");
            const std::string registry = device + "/registry.reg";
            c.make(registry);
            const std::string before = Kind(registry);
            std::string script = p.script;
            Spit(scratch / "script",
                 script == "dump" ? "dump " + (scratch / "state.json") + "\n" : script + "\n");
            pid_t pid = StartProgram({"--device", device, "--script", scratch / "script"},
                                     scratch / "err", nullptr, p.path);
            int exit = WaitForExit(pid, 30s);
            if (exit < 0)
                KillAndReap(pid);
            std::string said = Slurp(scratch / "err");
            EXPECT_EQ(exit, 0) << said; // -1: it hung; 134: it aborted; 139: it crashed
            EXPECT_NE(
                said.find(std::string(p.name) + ": cannot read the registry " + registry + " ("),
                std::string::npos)
                << said;
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_EQ(Kind(registry), before);
        }
    }
}

} // namespace
} // namespace kv::test
