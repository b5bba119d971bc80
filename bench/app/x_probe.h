// An X client that works a window as a user does and watches what it
// shows: input through XTEST, the screen's pixels read back through
// MIT-SHM (XShmGetImage of the root window, so what is read is what is on
// the screen, whoever drew it).
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kv::bench {

using XWindowId = unsigned long;
using XKeySym = unsigned long;

// An area of the screen, in root-window pixels.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

class XProbe {
  public:
    XProbe();
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;
    ~XProbe();

    // Connects to display; needs the XTEST and MIT-SHM extensions. False
    // with the reason.
    bool Open(const std::string& display, std::string* error);

    // The viewable top-level window of the process pid (_NET_WM_PID), or
    // 0 when none is there within timeoutSeconds or the process ends.
    XWindowId WaitForWindow(pid_t pid, double timeoutSeconds, const std::function<bool()>& alive);
    // Moves a top-level window (there is no window manager on the server).
    void Move(XWindowId window, int x, int y);
    // The window's area on the screen.
    ScreenArea AreaOf(XWindowId window);
    // Gives the window the keyboard focus.
    void Focus(XWindowId window);

    // Input, as the server sees it from a keyboard and a mouse.
    void Key(XKeySym key, bool down);
    void PointerTo(int x, int y);
    void Button(bool down);
    // A press and release of the left button at x, y.
    void Tap(int x, int y);
    // Sends what is buffered.
    void Flush();

    // Waits until the area's pixels have not changed for quietSeconds;
    // false when they still change after timeoutSeconds.
    bool WaitUntilStill(const ScreenArea& area, double quietSeconds, double timeoutSeconds);
    // Milliseconds from sending input (called at once) to the first change
    // of the area's pixels; -1 when nothing changed within timeoutSeconds.
    // The pixels are read again and again, as fast as the server answers;
    // the time is taken when the read that saw the change has come back.
    double Latency(const ScreenArea& area, const std::function<void()>& input,
                   double timeoutSeconds);
    // The bounding box of the area's pixels that input (called at once)
    // changes once the area is still again; empty (zero width) when none.
    ScreenArea ChangedBy(const ScreenArea& area, const std::function<void()>& input,
                         double timeoutSeconds);
    // Writes the whole screen to path as a PPM picture (what the cases see).
    bool SaveScreen(const std::string& path);

  private:
    struct Grab;
    Grab& GrabOf(int width, int height);
    // Reads the area into its grab; false when the server refused.
    bool Read(const ScreenArea& area, Grab& grab);

    void* display_ = nullptr;
    std::map<std::pair<int, int>, std::unique_ptr<Grab>> grabs_;
};

} // namespace kv::bench
