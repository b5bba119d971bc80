// korvane-setup's window on a real X server (Xvfb): its class is the one the
// desktop entry names, and it carries the program's icon at 16, 32 and 48
// pixels. Skipped where Xvfb is not installed (scripts/setup.sh installs it).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The skip check and StartXvfb both use this one path, so a server installed elsewhere is not
// looked for.
const char kXvfb[] = "/usr/bin/Xvfb";

// A process this test started, ended with it: asked to end, then killed if
// it has not within two seconds.
struct Child {
    // Stays -1 when nothing was started or fork failed. The destructor must not signal in that
    // state, since kill with -1 reaches every process the user may signal.
    pid_t pid = -1;
    // True once, on the call that reaps the ended process. Setting pid to -1 then keeps a later
    // kill or waitpid from touching a number the system may have given to another process.
    bool Exited() { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid && (pid = -1, true); }
    ~Child() {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 40 && !Exited(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Still positive only if no Exited call above reaped the process. The blocking waitpid
        // after SIGKILL then leaves no zombie behind.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Xvfb on a display it chooses itself (-displayfd); "" when it did not start.
std::string StartXvfb(Child& server) {
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    server.pid = fork();
    if (server.pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers or
        // flushing the buffers copied from the test process.
        _exit(71);
    }
    // The parent's copy of the write end has to go, or read would never see end of file if the
    // server died without writing its number.
    close(fds[1]);
    std::string number;
    char c;
    pollfd ready{fds[0], POLLIN, 0};
    // Collects digits up to the newline, so "99\n" gives ":99". Each character may take up to 20
    // seconds; a timeout or end of file also ends the loop.
    while (poll(&ready, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

struct Shown {
    std::string wmClass;                             // res_name "/" res_class
    std::map<int, std::vector<unsigned long>> icons; // size -> ARGB pixels
};

// Makes one pass over the root's direct children, where top-level windows sit as no window manager
// is started. The caller repeats it until it returns true, with the same Shown, so what earlier
// passes stored stays there.
bool FindProgramWindow(Display* display, Shown* out) {
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XClassHint hint{};
        if (!XGetClassHint(display, children[i], &hint))
            continue;
        out->wmClass = std::string(hint.res_name) + "/" + hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
        Atom type;
        int format;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
        // The length limit counts 32-bit units, but Xlib hands format 32 data over as an array of
        // long, which is why it is read as unsigned long below.
        if (XGetWindowProperty(display, children[i], icon, 0, 1 << 20, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) != Success ||
            !data)
            continue;
        const unsigned long* longs = reinterpret_cast<const unsigned long*>(data);
        // Images follow one another as width, height, then the pixels by rows. A 16 x 16 image
        // takes 2 + 256 = 258 items, so the next starts at 258. An image that claims more items
        // than remain ends the walk.
        for (unsigned long at = 0; at + 2 <= items;) {
            unsigned long w = longs[at], h = longs[at + 1];
            if (w == 0 || at + 2 + w * h > items)
                break;
            out->icons[int(w)] = std::vector<unsigned long>(longs + at + 2, longs + at + 2 + w * h);
            at += 2 + w * h;
        }
        XFree(data);
        found = out->icons.size() >= 3; // SDL's own one image may come first
    }
    if (children)
        XFree(children);
    return found;
}

TEST(WindowIdentity, TheWindowHasTheDesktopEntrysClassAndTheProgramsIconInThreeSizes) {
    if (access(kXvfb, X_OK) != 0)
        GTEST_SKIP() << "no " << kXvfb;
    // Declared before the program's Child so that it is destroyed after it: the program ends while
    // its display still exists, also when an assertion returns early.
    Child server;
    std::string display = StartXvfb(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp ? tmp : "/tmp") + "/kv-window-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Child program;
    program.pid = fork();
    if (program.pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        // With both variables gone from the child, the desktop session running the tests cannot
        // steer the window away from the Xvfb display.
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        execl(KORVANE_SETUP, KORVANE_SETUP, "--device", (dir + "/device").c_str(), "--zoom", "1",
              static_cast<char*>(nullptr));
        _exit(71);
    }

    Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    Shown shown;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The window is looked for before the time and the process are checked, so there is at least
    // one try. A program that exits early ends the wait at once.
    while (!FindProgramWindow(x, &shown) && std::chrono::steady_clock::now() < deadline &&
           !program.Exited())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XCloseDisplay(x);
    std::filesystem::remove_all(dir);

    EXPECT_EQ(shown.wmClass, "korvane-setup/korvane-setup"); // StartupWMClass
    ASSERT_EQ(shown.icons.size(), 3u);
    // The tile's transparent corner, its navy rim and the top-left shortcut's
    // yellow, at each size.
    struct Probe {
        // Rim and yellow are each used as both x and y: at size 48 the points are (2, 2) and (12,
        // 12).
        int size, rim, yellow;
    };
    for (Probe p : {Probe{16, 1, 5}, Probe{32, 1, 8}, Probe{48, 2, 12}}) {
        SCOPED_TRACE(p.size);
        const std::vector<unsigned long>& icon = shown.icons[p.size];
        ASSERT_EQ(icon.size(), size_t(p.size * p.size));
        // Where long has 64 bits the upper half is not part of the pixel and may hold copies of
        // its sign bit, so only the low 32 bits are compared.
        auto at = [&](int x, int y) { return icon[size_t(y * p.size + x)] & 0xFFFFFFFFul; };
        EXPECT_EQ(at(0, 0) >> 24, 0u);
        EXPECT_EQ(at(p.rim, p.rim), 0xFF000080ul);
        EXPECT_EQ(at(p.yellow, p.yellow), 0xFFFFFF00ul);
    }
}

} // namespace
