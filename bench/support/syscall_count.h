// The system calls of one run of a side, counted by strace in a process of
// its own: the benchmark runs itself again with `--count-syscalls SIDE`,
// that process prepares as a timed run would, marks the start and the end
// of one run of SIDE with a call naming a marker, and ends; the calls its
// main thread makes between the marks are counted.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/interleaved.h"
#include "bench/support/run_quiet.h"
#include "bench/support/scratch_dir.h"

namespace kv::bench {

inline const char* kSyscallsBegin = "/kv-bench-syscalls-begin";
inline const char* kSyscallsEnd = "/kv-bench-syscalls-end";

// In the counted process: around the one run.
inline void MarkSyscalls(const char* marker) {
    if (faccessat(AT_FDCWD, marker, F_OK, 0) == 0)
        std::fprintf(stderr, "%s exists\n", marker);
}

// The calls between the marks in the process that command starts; -1 when
// strace is missing or the run failed.
inline long CountMarkedSyscalls(const std::vector<std::string>& command) {
    std::string trace = ScratchDir("syscalls") + "/" + std::to_string(getpid()) + ".txt";
    std::vector<std::string> args = {"strace", "-f", "-qq", "-o", trace};
    args.insert(args.end(), command.begin(), command.end());
    if (!RunQuiet(args))
        return -1;
    std::ifstream in(trace);
    std::string line, pid;
    long count = -1;
    while (std::getline(in, line)) {
        std::string who = line.substr(0, line.find(' '));
        if (line.find(kSyscallsBegin) != std::string::npos) {
            pid = who;
            count = 0;
        } else if (line.find(kSyscallsEnd) != std::string::npos && who == pid) {
            break;
        } else if (count >= 0 && who == pid && line.find("resumed>") == std::string::npos &&
                   line.find(" --- ") == std::string::npos &&
                   line.find(" +++ ") == std::string::npos) {
            ++count;
        }
    }
    std::remove(trace.c_str());
    return count;
}

// The calls between the marks in the process `self --count-syscalls side`.
inline long CountSyscalls(const std::string& self, const std::string& side) {
    return CountMarkedSyscalls({self, "--count-syscalls", side});
}

// The calls of a whole command and the processes it starts (strace -f -c);
// -1 when strace is missing or the command failed.
inline long CountCommandSyscalls(const std::vector<std::string>& command) {
    std::string trace = ScratchDir("syscalls") + "/" + std::to_string(getpid()) + "-c.txt";
    std::vector<std::string> args = {"strace", "-f", "-c", "-o", trace};
    args.insert(args.end(), command.begin(), command.end());
    long count = -1;
    if (RunQuiet(args)) {
        std::ifstream in(trace);
        std::string line;
        while (std::getline(in, line)) {
            // "100.00    0.001234           5       245        12 total"
            if (line.size() > 6 && line.compare(line.size() - 6, 6, " total") == 0) {
                long calls = 0;
                char rest[64];
                double percent = 0, seconds = 0;
                long usecs = 0;
                if (std::sscanf(line.c_str(), "%lf %lf %ld %ld %63s", &percent, &seconds, &usecs,
                                &calls, rest) >= 4)
                    count = calls;
            }
        }
    }
    std::remove(trace.c_str());
    return count;
}

// The sides a benchmark counts, by the name `--count-syscalls NAME` gives.
using CountedSides = std::map<std::string, const Side*>;

// In a process started as `self --count-syscalls NAME`: one run of that side
// as a timed run meets it (a prepared run to bring code and pages in, the
// side's prepare, then the counted run). True when the process was started so and
// should end.
inline bool RunCountedSide(int argc, char** argv, const CountedSides& sides) {
    if (argc != 3 || std::strcmp(argv[1], "--count-syscalls") != 0)
        return false;
    auto found = sides.find(argv[2]);
    if (found == sides.end()) {
        std::fprintf(stderr, "no side %s\n", argv[2]);
        std::exit(2);
    }
    const Side* side = found->second;
    if (side->prepare)
        side->prepare();
    side->run();
    if (side->prepare)
        side->prepare();
    MarkSyscalls(kSyscallsBegin);
    side->run();
    MarkSyscalls(kSyscallsEnd);
    return true;
}

// "system calls of one cold run: ours 402, peer 411": each named side counted
// in a process of its own, each command as a whole process.
inline void
PrintSyscalls(const std::string& what, const std::string& self,
              const std::vector<std::pair<std::string, std::string>>& sides,
              const std::vector<std::pair<std::string, std::vector<std::string>>>& commands = {}) {
    std::printf("system calls of %s:", what.c_str());
    const char* comma = "";
    auto print = [&](const std::string& label, long count) {
        if (count < 0)
            std::printf("%s %s not counted (strace missing or failed)", comma, label.c_str());
        else
            std::printf("%s %s %ld", comma, label.c_str(), count);
        comma = ",";
    };
    for (const auto& [label, side] : sides)
        print(label, CountSyscalls(self, side));
    for (const auto& [label, command] : commands)
        print(label, CountCommandSyscalls(command));
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace kv::bench
