// Top-level windows seen across the programs running on one device. Each
// live top-level window listens on a socket whose name tells its process,
// handle, class and title (device_sockets.h); FindWindowW finds another
// program's windows by those names, and SetForegroundWindow on one sends
// that window a front request, which its program takes up the next time
// its message loop waits. Nothing is kept in the device folder.
//
// A program may claim a window class on its device (ClaimClassOnFind): its
// FindWindowW for that class then binds the class's claim name, which it
// holds until it ends or dies, so that finding no window of the class and
// becoming its one holder are one step. Another claimant finds the name
// bound and sees the holder at once, even before the holder's window
// exists. Programs that claim nothing are not affected.
//
// What comes in is heard only from processes of the same user (or root),
// and only the records that may cross are acted on: a broadcast of a
// message that may cross (foreign_broadcasts.cpp) and a front request
// naming a window of ours. Everything else is dropped, said once on stderr.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/win/device_sockets.h"
#include "platform/win/window_state.h"
#include "win32/internal/device_mount.h"
#include "win32/internal/window_host.h"

namespace kv::win {

namespace {

// At most this many connections are heard at a time (the oldest goes), and
// this many packets taken from each whenever the loop waits, so that a
// flood cannot hold the program.
const size_t kConnectionsLimit = 32;
const int kPacketsPerPoll = 64;
// How long a claimant waits for a bound claim to start listening.
const std::chrono::milliseconds kClaimSettle{200};

struct ForeignWindow {
    long pid;
    uintptr_t handle; // 0: the holder of a claim, which finds its window itself
    std::string name;
};
std::unordered_map<HWND, ForeignWindow> foreign;
uintptr_t nextForeign = 0x7F000000;

// A socket of ours: a window's (window set) or the claim's.
struct Listener {
    HWND window;
    int fd;
};
std::vector<Listener> listeners;

struct Connection {
    int fd;
    HWND window; // the window whose socket it came to; nullptr: the claim
    long pid;    // the process at the other end
    uint64_t id;
    bool ended = false;
};
std::vector<Connection> connections;
uint64_t nextConnection = 1;

int frontRequestsTaken = 0;

struct ClassClaim {
    std::u16string className; // empty: nothing claimed
    int fd = -1;              // the bound claim name
    bool refused = false;     // another process holds it
    bool frontAsked = false;  // before the claimed class's window existed
};
ClassClaim claim;

HWND ForeignHandle(long pid, uintptr_t handle, const std::string& name) {
    for (auto& [h, f] : foreign)
        if (f.pid == pid && f.handle == handle && f.name == name)
            return h;
    HWND found = reinterpret_cast<HWND>(nextForeign);
    nextForeign += 4;
    foreign[found] = ForeignWindow{pid, handle, name};
    return found;
}

void CloseConnection(size_t i) {
    close(connections[i].fd);
    connections.erase(connections.begin() + long(i));
}

// This process's live top-level window of the claimed class.
HWND ClaimedWindow() {
    for (HWND t : S().topLevels)
        if (Window* w = Find(t);
            w && !w->destroying && SameClassName(claim.className, w->cls->name.c_str()))
            return t;
    return nullptr;
}

// Takes the claim: true when this process holds it (or nothing can be
// claimed here); false when another process of ours does, with its
// foreign handle in *holder.
bool TakeClaim(HWND* holder) {
    *holder = nullptr;
    if (claim.fd >= 0 || DevicePrefix().empty())
        return true;
    std::string name = ClaimName(ClassHash(claim.className));
    std::string device = kv::device::MountedDir();
    auto deadline = std::chrono::steady_clock::now() + kClaimSettle;
    for (;;) {
        int fd = ListenOn(name);
        if (fd >= 0) {
            claim.fd = fd;
            listeners.push_back(Listener{nullptr, fd});
            return true;
        }
        if (errno != EADDRINUSE) {
            SayOnce(Said::ClaimUnverified, "cannot claim " + device + ": " + std::strerror(errno) +
                                               "; going on without it");
            return true;
        }
        long pid = 0;
        unsigned stranger = 0;
        int peer = ConnectToPeer(name, 0, &pid, &stranger);
        if (peer >= 0) {
            close(peer);
            *holder = ForeignHandle(pid, 0, name);
            return false;
        }
        // Bound, not listening yet (or gone meanwhile): look again shortly.
        if (errno == EPERM || std::chrono::steady_clock::now() > deadline) {
            std::string who =
                errno == EPERM ? "a process of another user (uid " + std::to_string(stranger) + ")"
                               : "a process that does not answer";
            SayOnce(Said::ClaimUnverified,
                    "the claim of " + device + " is held by " + who + "; going on without it");
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A window of another live program of ours on the device.
HWND FindListed(LPCWSTR className, LPCWSTR title) {
    uint64_t classHash = className ? ClassHash(className) : 0;
    uint64_t titleHash = title ? TitleHash(title) : 0;
    long self = long(getpid());
    for (const ListedWindow& w : ListedWindows()) {
        if (w.pid == self || (className && w.classHash != classHash) ||
            (title && w.titleHash != titleHash))
            continue;
        int fd = ConnectToPeer(w.name, w.pid);
        if (fd < 0)
            continue;
        close(fd);
        return ForeignHandle(w.pid, w.handle, w.name);
    }
    return nullptr;
}

// A front request that came to the socket of window (nullptr: the claim).
void TakeFront(HWND window, const ProgramMessage& m, long from) {
    if (!window && m.message == 0 && !ClaimedWindow()) {
        claim.frontAsked = true; // the window comes to the front once it exists
        return;
    }
    HWND target = window ? (m.message == reinterpret_cast<uintptr_t>(window) ? window : nullptr)
                         : (m.message == 0 ? ClaimedWindow() : nullptr);
    if (!target || !Find(target)) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "dropped a front request of process %ld for window %llx, which is not ours",
                      from, static_cast<unsigned long long>(m.message));
        SayOnce(Said::NotOurWindow, text);
        return;
    }
    SetForegroundWindow(target);
    frontRequestsTaken++;
}

// Tells the sender of a broadcast that it was delivered, on the connection
// it came by while that is still open.
void Answer(uint64_t connection, uint64_t number) {
    for (const Connection& c : connections)
        if (c.id == connection && !c.ended) {
            ProgramMessage m;
            m.kind = kDelivered;
            m.number = number;
            SendRecord(c.fd, m);
        }
}

// Whether a listener has a connection waiting or a connection has
// something to read (or has ended): one poll, where an accept or a read on
// each would cost a system call apiece every time the loop waits.
bool AnythingWaits() {
    std::vector<pollfd> waits;
    waits.reserve(listeners.size() + connections.size());
    for (const Listener& l : listeners)
        waits.push_back(pollfd{l.fd, POLLIN, 0});
    for (const Connection& c : connections)
        waits.push_back(pollfd{c.fd, POLLIN, 0});
    int ready;
    do
        ready = poll(waits.data(), nfds_t(waits.size()), 0);
    while (ready < 0 && errno == EINTR);
    return ready != 0; // a failed poll: look at each as before
}

void TakeConnections() {
    for (size_t l = 0; l < listeners.size(); ++l) {
        for (int accepted = 0; accepted < kPacketsPerPoll; ++accepted) {
            int fd = accept4(listeners[l].fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                break;
            long pid = 0;
            unsigned uid = 0;
            if (!PeerAllowed(fd, &pid, &uid)) {
                close(fd);
                SayOnce(Said::Stranger, "refused a connection from process " + std::to_string(pid) +
                                            " of another user (uid " + std::to_string(uid) + ")");
                continue;
            }
            if (connections.size() >= kConnectionsLimit)
                CloseConnection(0);
            connections.push_back(Connection{fd, listeners[l].window, pid, nextConnection++});
        }
    }
}

} // namespace

[[noreturn]] void EndProgram(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

void PublishWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || DevicePrefix().empty())
        return;
    std::string name = WindowName(long(getpid()), reinterpret_cast<uintptr_t>(hwnd),
                                  ClassHash(w->cls->name), TitleHash(w->text));
    // A window published again (its title changed) listens under its new name.
    for (size_t i = 0; i < listeners.size();) {
        if (listeners[i].window == hwnd) {
            close(listeners[i].fd);
            listeners.erase(listeners.begin() + long(i));
        } else {
            ++i;
        }
    }
    int fd = ListenOn(name);
    if (fd >= 0)
        listeners.push_back(Listener{hwnd, fd});
}

void UnpublishWindow(HWND hwnd) {
    for (size_t i = 0; i < listeners.size();) {
        if (listeners[i].window == hwnd && hwnd) {
            close(listeners[i].fd);
            listeners.erase(listeners.begin() + long(i));
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < connections.size();) {
        if (connections[i].window == hwnd && hwnd)
            CloseConnection(i);
        else
            ++i;
    }
}

void ClaimClassOnFind(LPCWSTR className) {
    claim.className = className;
}

bool ClaimRefused() {
    return claim.refused;
}

HWND FindForeignWindow(LPCWSTR className, LPCWSTR title) {
    HWND holder = nullptr;
    if (className && !title && !claim.className.empty() &&
        SameClassName(claim.className, className) && !TakeClaim(&holder)) {
        claim.refused = true;
        return holder;
    }
    return FindListed(className, title);
}

bool IsForeignWindow(HWND hwnd) {
    return foreign.count(hwnd) != 0;
}

long WindowProcessId(HWND hwnd) {
    auto it = foreign.find(hwnd);
    if (it != foreign.end())
        return it->second.pid;
    return Find(hwnd) ? long(getpid()) : 0;
}

bool BringForeignToFront(HWND hwnd) {
    auto it = foreign.find(hwnd);
    if (it == foreign.end())
        return false;
    int fd = ConnectToPeer(it->second.name, it->second.pid);
    if (fd < 0)
        return false;
    ProgramMessage m;
    m.kind = kFront;
    m.message = it->second.handle;
    bool sent = SendRecord(fd, m);
    close(fd);
    return sent;
}

std::vector<int> ForeignRequestDescriptors() {
    std::vector<int> fds;
    for (const Listener& l : listeners)
        fds.push_back(l.fd);
    for (const Connection& c : connections)
        if (!c.ended)
            fds.push_back(c.fd);
    return fds;
}

void PollForeignRequests() {
    static bool polling = false;
    if (polling || (listeners.empty() && connections.empty()))
        return;
    polling = true;
    if (claim.frontAsked) {
        if (HWND claimed = ClaimedWindow()) {
            claim.frontAsked = false;
            SetForegroundWindow(claimed);
            frontRequestsTaken++;
        }
    }
    if (!AnythingWaits()) {
        polling = false;
        return;
    }
    TakeConnections();
    // Read first, act after: acting may open and close windows (and so
    // sockets), or wait in a loop of its own.
    struct Received {
        uint64_t connection;
        HWND window;
        long pid;
        ProgramMessage m;
    };
    std::vector<Received> received;
    for (Connection& c : connections) {
        for (int n = 0; n < kPacketsPerPoll && !c.ended; ++n) {
            ProgramMessage m;
            int got = ReceiveRecord(c.fd, &m);
            if (got == 0)
                break;
            c.ended = got < 0;
            if (got == 2)
                SayOnce(Said::NotARecord, "dropped a packet of process " + std::to_string(c.pid) +
                                              " that is no message of this platform");
            else if (got == 1)
                received.push_back(Received{c.id, c.window, c.pid, m});
        }
    }
    for (const Received& r : received) {
        switch (r.m.kind) {
        case kBroadcast:
            if (TakeForeignBroadcast(r.m, r.pid))
                Answer(r.connection, r.m.number);
            break;
        case kFront: TakeFront(r.window, r.m, r.pid); break;
        default: {
            char text[96];
            std::snprintf(text, sizeof text, "dropped a message of kind %u of process %ld",
                          r.m.kind, r.pid);
            SayOnce(Said::NotARecord, text);
        }
        }
    }
    for (size_t i = 0; i < connections.size();) {
        if (connections[i].ended)
            CloseConnection(i);
        else
            ++i;
    }
    polling = false;
}

int ForeignFrontRequestsTaken() {
    return frontRequestsTaken;
}

} // namespace kv::win
