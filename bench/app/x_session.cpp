/*
 * Runs a private Xvfb server and the programs shown on it as child processes. Start spawns the
 * server and waits for it to report its display number over a pipe; Launch then passes that number
 * to programs through DISPLAY and records their process ids. End stops whatever is still recorded,
 * so Start has to succeed before Launch is useful.
 */
#include "bench/app/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace kv::bench {

namespace {

// Starts args[0] with env, its output to logPath and passFd as asFd.
// The program is ended with this process, however that ends (a crash
// included): it is sent SIGTERM when its parent goes.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, const std::string& logPath,
            int passFd = -1, int asFd = -1) {
    // The pointer arrays are built before the fork and point into the by-value parameters, which
    // outlive their use.
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0)
        return -1;
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would come, so the changed parent
        // id is checked as well.
        if (getppid() != parent)
            _exit(127);
        int in = open("/dev/null", O_RDONLY);
        // The log and pipe descriptors are close-on-exec; the copies dup2 makes are not, so the
        // program inherits just those.
        if (in < 0 || dup2(in, 0) < 0 || dup2(log, 1) < 0 || dup2(log, 2) < 0 ||
            (passFd >= 0 && dup2(passFd, asFd) < 0))
            _exit(127);
        execvpe(argv[0], argv.data(), envp.data());
        // Leaves without running the parent's exit handlers. A failed exec thus shows as exit
        // status 127, while Spawn has already returned a valid id.
        _exit(127);
    }
    close(log);
    return pid;
}

std::vector<std::string> Environment(const std::string& display,
                                     const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER")
            env.push_back(entry);
    }
    if (!display.empty())
        env.push_back("DISPLAY=" + display);
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Ends pid: SIGTERM, and SIGKILL when it is still there after 2 s.
void Stop(pid_t pid) {
    // Covers a server that was never started; kill with -1 would signal every process it may
    // reach.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // 200 waits of 10 ms make the 2 s. The waitpid also reaps the child.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

bool XSession::Start(int width, int height, const std::string& logPath, std::string* error) {
    // Xvfb says its display number on the descriptor -displayfd names once
    // it takes clients.
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const int kDisplayFd = 3;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0", screen,
                     "-nolisten", "tcp", "-noreset"},
                    Environment("", {}), logPath, channel[1], kDisplayFd);
    // With the parent's copy of the write end closed, the read below sees end of file if Xvfb
    // exits early.
    close(channel[1]);
    if (server_ < 0) {
        close(channel[0]);
        *error = "cannot start Xvfb";
        return false;
    }
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The number may arrive in pieces, so only the newline marks it complete. The 100 ms poll lets
    // the deadline be checked while nothing comes.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{channel[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c[16];
        ssize_t n = read(channel[0], c, sizeof c);
        if (n <= 0)
            break;
        number.append(c, size_t(n));
    }
    close(channel[0]);
    if (number.find('\n') == std::string::npos) {
        *error = "Xvfb did not start (its output: " + logPath + ")";
        End();
        return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
}

pid_t XSession::Launch(const std::vector<std::string>& args, const std::vector<std::string>& extra,
                       const std::string& logPath) {
    pid_t pid = Spawn(args, Environment(display_, extra), logPath);
    if (pid > 0)
        programs_.push_back(pid);
    return pid;
}

bool XSession::Running(pid_t pid) {
    // Zero means the child exists and has not ended. Otherwise its id is dropped, so that End does
    // not signal a number the system may have reused.
    if (waitpid(pid, nullptr, WNOHANG) == 0)
        return true;
    std::erase(programs_, pid);
    return false;
}

void XSession::End() {
    for (pid_t pid : programs_)
        Stop(pid);
    programs_.clear();
    Stop(server_);
    // Makes a second End harmless, such as the destructor's after an explicit call.
    server_ = -1;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t at = 0;
    // For "/usr/bin:/bin" (13 characters) at goes 0, 9, 14 and the loop ends. Empty entries are
    // skipped.
    while (at <= folders.size()) {
        size_t end = folders.find(':', at);
        if (end == std::string::npos)
            end = folders.size();
        std::string candidate = folders.substr(at, end - at) + "/" + program;
        if (end > at && access(candidate.c_str(), X_OK) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

} // namespace kv::bench
