// The real program in processes of its own: started (together, behind a
// barrier), held at a step, waited for with a deadline, killed.
//
// A run is held inside the program by a `dump` step whose file is a FIFO:
// the program blocks writing it until the test reads it (ReleaseHold).
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace kv::test {

inline std::string Slurp(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

inline void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A scratch folder below the tests' working directory, removed at the end.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string base = std::filesystem::current_path().string() + "/kv-reliability";
        std::filesystem::create_directories(base);
        std::string pattern = base + "/run-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            dir_ = pattern;
        EXPECT_FALSE(dir_.empty());
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Dir() const { return dir_; }
    std::string operator/(const std::string& name) const { return dir_ + "/" + name; }

  private:
    std::string dir_;
};

// Starts korvane-setup (or program) with args, stderr to errPath. With a barrier (a
// pipe), the program starts only once the test closes the pipe's write end,
// so that several start together.
inline pid_t StartProgram(const std::vector<std::string>& args, const std::string& errPath,
                          const int* barrier = nullptr, const char* program = KORVANE_SETUP) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (barrier != nullptr) {
        close(barrier[1]);
        char c;
        while (read(barrier[0], &c, 1) > 0) {
        }
        close(barrier[0]);
    }
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_RDWR);
    if (err < 0 || null < 0 || dup2(err, 2) < 0 || dup2(null, 1) < 0 || dup2(null, 0) < 0)
        _exit(70);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(71);
}

// The exit value of pid (128 + signal when killed), or -1 when it is still
// running at the deadline.
inline int WaitForExit(pid_t pid, std::chrono::milliseconds within) {
    auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 || std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

inline void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

inline void MakeHold(const std::string& path) {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}

// Reads a held program's dump from the FIFO's read end fd, which lets it go
// on. False when pid ended or nothing came before the deadline.
inline bool DrainHold(int fd, pid_t pid, std::chrono::milliseconds within,
                      std::string* dump = nullptr) {
    auto deadline = std::chrono::steady_clock::now() + within;
    std::string text;
    bool ok = false;
    for (;;) {
        char buffer[65536];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, size_t(n));
            continue;
        }
        if (n == 0 && !text.empty()) { // the writer has closed it
            ok = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline || kill(pid, 0) != 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (dump)
        *dump = text;
    return ok;
}

inline bool ReleaseHold(const std::string& path, pid_t pid, std::chrono::milliseconds within,
                        std::string* dump = nullptr) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool ok = DrainHold(fd, pid, within, dump);
    close(fd);
    return ok;
}

// Opens the hold's read end before the program reaches it, with the
// smallest pipe, so that the program blocks inside its dump (a window tree
// is larger than a page) and the test can tell when it got there
// (WaitUntilHeld).
inline int OpenHoldEarly(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0)
        fcntl(fd, F_SETPIPE_SZ, 4096);
    return fd;
}

inline bool WaitUntilHeld(int fd, std::chrono::milliseconds within) {
    auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 2) == 1 && (p.revents & POLLIN))
            return true;
    }
    return false;
}

} // namespace kv::test
