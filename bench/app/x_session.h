// An X server of the benchmark's own: Xvfb on a display number it picks
// itself, and the programs started on it. The programs, then the server,
// are ended when the session is.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kv::bench {

class XSession {
  public:
    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession() { End(); }

    // Starts Xvfb with one screen of width x height at 24 bits; its output
    // goes to logPath. False with the reason.
    bool Start(int width, int height, const std::string& logPath, std::string* error);
    // ":N", once started.
    const std::string& Display() const { return display_; }
    // Starts args[0] (found on PATH) on the display, with the environment
    // of this process but for DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER,
    // and extra ("NAME=value") added; output to logPath. The process id, or
    // -1 when it cannot start.
    pid_t Launch(const std::vector<std::string>& args, const std::vector<std::string>& extra,
                 const std::string& logPath);
    // Whether the program is still running (one that ended is reaped).
    bool Running(pid_t pid);
    // Ends the programs, then the server (SIGTERM; SIGKILL after 2 s).
    void End();

  private:
    pid_t server_ = -1;
    std::string display_;
    std::vector<pid_t> programs_;
};

// Whether a program of that name is on PATH.
bool OnPath(const std::string& program);

} // namespace kv::bench
