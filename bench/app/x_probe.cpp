/*
 * Drives an X server through one display connection: it finds a program's window by polling,
 * queues fake input and reads the root window's pixels into shared memory to see what the input
 * changed. The measuring calls share one pattern: read the area, keep a copy, send and flush the
 * input, then read again and compare bytes. Image buffers are cached by size and reused between
 * calls, so a later read of the same size overwrites an earlier one. Open must succeed before the
 * other calls, since they use the connection unchecked.
 */
#include "bench/app/x_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace kv::bench {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Display* D(void* display) {
    return static_cast<Display*>(display);
}

// The _NET_WM_PID of a window, or -1.
long PidOf(Display* d, Window w) {
    static Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    // Asks for one 32-bit item. Xlib hands format 32 data back as an array of long, whatever the
    // width of long, hence the cast to unsigned long rather than to a 32-bit type.
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// Windows come and go while they are looked at (a program's short-lived
// windows): a request on one that is gone fails, and its answer is taken
// as empty rather than ending the benchmark.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

// One shared memory segment, seen by the server and by this process, with the XImage that
// describes it. The display is borrowed and must still be open when this is destroyed.
struct XProbe::Grab {
    Display* display = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    std::vector<unsigned char> before;

    // Uses the row stride, which may include padding, rather than width times pixel size.
    size_t Bytes() const { return size_t(image->bytes_per_line) * size_t(image->height); }
    ~Grab() {
        if (!image)
            return;
        // The server is told to let go first, while shm still describes the segment. Destroying a
        // shared memory image leaves its pixels alone, so the mapping is released separately.
        XShmDetach(display, &shm);
        XDestroyImage(image);
        shmdt(shm.shmaddr);
    }
};

XProbe::XProbe() = default;

XProbe::~XProbe() {
    // Each grab detaches through the connection, so they must go before it is closed.
    grabs_.clear();
    if (display_)
        XCloseDisplay(D(display_));
}

bool XProbe::Open(const std::string& display, std::string* error) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        *error = "cannot open display " + display;
        return false;
    }
    // Kept before the extension checks, so that the destructor closes the connection even when one
    // of them fails.
    display_ = d;
    // The handler holds for the whole process, not just this connection; Xlib's default one would
    // exit.
    XSetErrorHandler(IgnoreError);
    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &errorBase, &major, &minor)) {
        *error = "the X server has no XTEST extension";
        return false;
    }
    if (!XShmQueryExtension(d)) {
        *error = "the X server has no MIT-SHM extension";
        return false;
    }
    return true;
}

XWindowId XProbe::WaitForWindow(pid_t pid, double timeoutSeconds,
                                const std::function<bool()>& alive) {
    Display* d = D(display_);
    Clock::time_point start = Clock::now();
    // The window list is fetched anew on each pass, because the window may be created or mapped at
    // any time. Only direct children of the root are looked at.
    while (SecondsSince(start) < timeoutSeconds && alive()) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        XWindowId found = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                XWindowAttributes a;
                // The map state is tested first, so hidden windows cost no property request.
                if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
                    PidOf(d, children[i]) == long(pid))
                    found = children[i];
            }
            if (children)
                XFree(children);
        }
        if (found)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

void XProbe::Move(XWindowId window, int x, int y) {
    XMoveWindow(D(display_), window, x, y);
    XSync(D(display_), False);
}

ScreenArea XProbe::AreaOf(XWindowId window) {
    Display* d = D(display_);
    XWindowAttributes a;
    XGetWindowAttributes(d, window, &a);
    int x = 0, y = 0;
    Window child = 0;
    // Translates the window's own origin to root coordinates; the x and y in its attributes are
    // relative to its parent.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

void XProbe::Focus(XWindowId window) {
    XSetInputFocus(D(display_), window, RevertToPointerRoot, CurrentTime);
    XSync(D(display_), False);
}

void XProbe::Key(XKeySym key, bool down) {
    Display* d = D(display_);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), down ? True : False, CurrentTime);
}

void XProbe::PointerTo(int x, int y) {
    // Screen -1 means the one the pointer is already on.
    XTestFakeMotionEvent(D(display_), -1, x, y, CurrentTime);
}

void XProbe::Button(bool down) {
    XTestFakeButtonEvent(D(display_), 1, down ? True : False, CurrentTime);
}

void XProbe::Tap(int x, int y) {
    // The three requests are only queued, in this order; they reach the server with Flush or
    // another call that empties the buffer.
    PointerTo(x, y);
    Button(true);
    Button(false);
}

void XProbe::Flush() {
    XFlush(D(display_));
}

XProbe::Grab& XProbe::GrabOf(int width, int height) {
    // The key is the size alone: two areas of equal size at different places share one image and
    // one before copy.
    std::unique_ptr<Grab>& grab = grabs_[{width, height}];
    if (grab)
        return *grab;
    Display* d = D(display_);
    grab = std::make_unique<Grab>();
    grab->display = d;
    int screen = DefaultScreen(d);
    // Created without pixels, because the segment's size depends on the stride that Xlib works out
    // here.
    grab->image = XShmCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)),
                                  ZPixmap, nullptr, &grab->shm, unsigned(width), unsigned(height));
    grab->shm.shmid = shmget(IPC_PRIVATE, grab->Bytes(), IPC_CREAT | 0600);
    grab->shm.shmaddr = grab->image->data = static_cast<char*>(shmat(grab->shm.shmid, nullptr, 0));
    grab->shm.readOnly = False;
    XShmAttach(d, &grab->shm);
    // Waits until the server has handled the attach, so that the segment is not marked for removal
    // ahead of it.
    XSync(d, False);
    shmctl(grab->shm.shmid, IPC_RMID, nullptr); // gone once both sides let go
    return *grab;
}

bool XProbe::Read(const ScreenArea& area, Grab& grab) {
    Display* d = D(display_);
    // The request takes its width and height from the image, so the grab must have been made for
    // the area's size.
    return XShmGetImage(d, DefaultRootWindow(d), grab.image, area.x, area.y, AllPlanes) != 0;
}

bool XProbe::SaveScreen(const std::string& path) {
    Display* d = D(display_);
    ScreenArea all{0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
    Grab& grab = GrabOf(all.width, all.height);
    if (!Read(all, grab))
        return false;
    std::string bytes =
        "P6\n" + std::to_string(all.width) + " " + std::to_string(all.height) + "\n255\n";
    for (int y = 0; y < all.height; ++y)
        for (int x = 0; x < all.width; ++x) {
            // Red is taken from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0x336699
            // is written as 33, 66, 99.
            unsigned long pixel = XGetPixel(grab.image, x, y);
            bytes += char((pixel >> 16) & 0xFF);
            bytes += char((pixel >> 8) & 0xFF);
            bytes += char(pixel & 0xFF);
        }
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
}

bool XProbe::WaitUntilStill(const ScreenArea& area, double quietSeconds, double timeoutSeconds) {
    Grab& grab = GrabOf(area.width, area.height);
    Clock::time_point start = Clock::now(), lastChange = start;
    Read(area, grab);
    grab.before.assign(grab.image->data, grab.image->data + grab.Bytes());
    while (SecondsSince(start) < timeoutSeconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Read(area, grab);
        if (std::memcmp(grab.before.data(), grab.image->data, grab.Bytes()) != 0) {
            grab.before.assign(grab.image->data, grab.image->data + grab.Bytes());
            // Each change restarts the quiet period: with quietSeconds 0.1 and a last change seen
            // at 0.30 s, the result is true at about 0.40 s.
            lastChange = Clock::now();
        } else if (SecondsSince(lastChange) >= quietSeconds) {
            return true;
        }
    }
    return false;
}

double XProbe::Latency(const ScreenArea& area, const std::function<void()>& input,
                       double timeoutSeconds) {
    Grab& grab = GrabOf(area.width, area.height);
    Read(area, grab);
    grab.before.assign(grab.image->data, grab.image->data + grab.Bytes());
    // The clock starts before input runs, so the time spent in the callback and in flushing counts
    // towards the latency.
    Clock::time_point start = Clock::now();
    input();
    Flush();
    while (SecondsSince(start) < timeoutSeconds) {
        Read(area, grab);
        if (std::memcmp(grab.before.data(), grab.image->data, grab.Bytes()) != 0)
            return SecondsSince(start) * 1e3;
    }
    return -1;
}

ScreenArea XProbe::ChangedBy(const ScreenArea& area, const std::function<void()>& input,
                             double timeoutSeconds) {
    Grab& grab = GrabOf(area.width, area.height);
    Read(area, grab);
    // A copy of its own, since WaitUntilStill uses the same grab and overwrites its before pixels.
    std::vector<unsigned char> before(grab.image->data, grab.image->data + grab.Bytes());
    input();
    Flush();
    // The result is not used: after a timeout the box covers what differs at that moment.
    WaitUntilStill(area, 0.1, timeoutSeconds);
    Read(area, grab);
    const unsigned char* after = reinterpret_cast<const unsigned char*>(grab.image->data);
    size_t line = size_t(grab.image->bytes_per_line);
    size_t pixel = size_t(grab.image->bits_per_pixel / 8);
    // Starts as an inside-out box that the first changed pixel turns right. Right and bottom are
    // exclusive: changes at x 10 and 14 give left 10, right 15 and a width of 5.
    int left = area.width, top = area.height, right = 0, bottom = 0;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            size_t at = size_t(y) * line + size_t(x) * pixel;
            if (std::memcmp(&before[at], after + at, pixel) == 0)
                continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    if (right <= left)
        return {area.x, area.y, 0, 0};
    return {area.x + left, area.y + top, right - left, bottom - top};
}

} // namespace kv::bench
