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
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "win32/internal/program_messages.h"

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

// Kills and reaps a program at the end of its scope unless it has been
// reaped, so that a failed assertion leaves no program held behind.
struct Reaper {
    pid_t pid;
    ~Reaper() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0)
            KillAndReap(pid);
    }
};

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

// The abstract names of the listening Unix sockets that hold `part`, as
// /proc/net/unix lists them (without the leading '@').
inline std::vector<std::string> ListeningNames(const std::string& part) {
    std::vector<std::string> names;
    std::ifstream in("/proc/net/unix");
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find(" @");
        unsigned long flags = 0;
        if (at == std::string::npos || std::sscanf(line.c_str(), "%*s %*s %*s %lx", &flags) != 1 ||
            !(flags & 0x10000)) // __SO_ACCEPTCON: a listener
            continue;
        std::string name = line.substr(at + 2);
        if (name.find(part) != std::string::npos)
            names.push_back(name);
    }
    return names;
}

// A connection to the abstract name (SOCK_SEQPACKET), -1 when none; *pid
// (if given) the listener's process.
inline int ConnectToName(const std::string& name, pid_t* pid = nullptr) {
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || name.size() + 1 > sizeof address.sun_path)
        return fd < 0 ? -1 : (close(fd), -1);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        close(fd);
        return -1;
    }
    ucred cred{};
    socklen_t size = sizeof cred;
    if (pid)
        *pid = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 ? cred.pid : -1;
    return fd;
}

// The start of the names of a device's sockets: "korvane/DEV-INO/" of the
// device folder (program_messages.h), "" when it is not there.
inline std::string DeviceSockets(const std::string& device) {
    struct stat st;
    if (stat(device.c_str(), &st) != 0)
        return "";
    char text[64];
    std::snprintf(text, sizeof text, "korvane/%llx-%llx/", (unsigned long long)st.st_dev,
                  (unsigned long long)st.st_ino);
    return text;
}

// Whether process pid listens on a socket of the device whose name goes on
// with part ("w/", "claim/"). Only the device's own sockets are connected
// to: a held program takes no connections, and others' would fill its
// backlog.
inline bool Listens(pid_t pid, const std::string& device, const std::string& part) {
    std::string prefix = DeviceSockets(device);
    if (prefix.empty())
        return false;
    for (const std::string& name : ListeningNames(prefix + part)) {
        if (name.rfind(prefix + part, 0) != 0 ||
            (part == "w/" && name.rfind(prefix + part + std::to_string(pid) + "-", 0) != 0))
            continue;
        pid_t holder = -1;
        int fd = ConnectToName(name, &holder);
        if (fd >= 0)
            close(fd);
        if (holder == pid)
            return true;
    }
    return false;
}

inline bool WaitUntilListening(pid_t pid, const std::string& device, const std::string& part,
                               std::chrono::milliseconds within) {
    auto deadline = std::chrono::steady_clock::now() + within;
    while (!Listens(pid, device, part)) {
        if (std::chrono::steady_clock::now() > deadline || kill(pid, 0) != 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace kv::test
