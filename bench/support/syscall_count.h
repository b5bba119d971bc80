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
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/run_quiet.h"

namespace kv::bench {

inline const char* kSyscallsBegin = "/kv-bench-syscalls-begin";
inline const char* kSyscallsEnd = "/kv-bench-syscalls-end";

// In the counted process: around the one run.
inline void MarkSyscalls(const char* marker) {
    if (faccessat(AT_FDCWD, marker, F_OK, 0) == 0)
        std::fprintf(stderr, "%s exists\n", marker);
}

// The calls between the marks in the process `self --count-syscalls side`;
// -1 when strace is missing or the run failed.
inline long CountSyscalls(const std::string& self, const std::string& side) {
    std::string trace = "bench-syscalls-" + std::to_string(getpid()) + ".txt";
    if (!RunQuiet({"strace", "-f", "-qq", "-o", trace, self, "--count-syscalls", side}))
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

} // namespace kv::bench
