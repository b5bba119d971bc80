// Broadcasts between the programs of one device. A broadcast of a message
// that may cross (the table below; its second parameter never crosses)
// also goes to every other program of ours on the device, one record over
// a connection to one of its windows' sockets (live_windows.cpp). The
// program takes it whenever its message loop waits, sends it to each of
// its top-level windows and answers that it was delivered. SendMessageW
// waits for those answers, at most two seconds in all, handling what comes
// to this program meanwhile; PostMessageW does not wait. No send ever
// waits: a program that does not take its records only costs that bound.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/win/device_sockets.h"
#include "platform/win/window_state.h"
#include "win32/internal/window_host.h"

namespace kv::win {

namespace {

const std::chrono::milliseconds DeliveryWait{2000};
const int PollMilliseconds = 5;
const int PacketsPerPoll = 64;

// The messages that cross between programs: the settings-changed broadcast.
const UINT CrossingMessages[] = {WM_WININICHANGE};

int handled = 0;
uint64_t nextNumber = 1;

bool MayCross(uint64_t msg) {
    return std::find(std::begin(CrossingMessages), std::end(CrossingMessages), msg) !=
           std::end(CrossingMessages);
}

// A connection to each other program with windows on the device.
std::vector<int> ConnectToPrograms() {
    std::vector<int> fds;
    std::vector<long> reached;
    long self = long(getpid());
    for (const ListedWindow& w : ListedWindows()) {
        if (w.pid == self || std::find(reached.begin(), reached.end(), w.pid) != reached.end())
            continue;
        int fd = ConnectToPeer(w.name, w.pid);
        if (fd < 0)
            continue;
        fds.push_back(fd);
        reached.push_back(w.pid);
    }
    return fds;
}

} // namespace

void SendForeignBroadcast(UINT msg, WPARAM wParam) {
    if (!MayCross(msg))
        return;
    ProgramMessage m;
    m.kind = kBroadcast;
    m.message = msg;
    m.wParam = wParam;
    m.number = nextNumber++;
    std::vector<int> pending;
    for (int fd : ConnectToPrograms()) {
        if (SendRecord(fd, m) && !S().broadcastIsPosted)
            pending.push_back(fd);
        else
            close(fd);
    }
    auto deadline = std::chrono::steady_clock::now() + DeliveryWait;
    while (!pending.empty() && std::chrono::steady_clock::now() < deadline) {
        std::vector<pollfd> waits;
        for (int fd : pending)
            waits.push_back(pollfd{fd, POLLIN, 0});
        poll(waits.data(), waits.size(), PollMilliseconds);
        for (const pollfd& p : waits) {
            if (!p.revents)
                continue;
            // Only its answer is looked for here, among a bounded number of
            // packets; the connection ends with it, or with the program.
            bool done = false;
            for (int n = 0; n < PacketsPerPoll && !done; ++n) {
                ProgramMessage answer;
                int got = ReceiveRecord(p.fd, &answer);
                if (got == 0)
                    break;
                done =
                    got < 0 || (got == 1 && answer.kind == kDelivered && answer.number == m.number);
            }
            if (done) {
                close(p.fd);
                pending.erase(std::find(pending.begin(), pending.end(), p.fd));
            }
        }
        PollForeignRequests();
    }
    for (int fd : pending)
        close(fd);
}

bool TakeForeignBroadcast(const ProgramMessage& m, long from) {
    if (!MayCross(m.message)) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "dropped message %llu of process %ld: it may not cross between programs",
                      static_cast<unsigned long long>(m.message), from);
        SayOnce(Said::MayNotCross, text);
        return false;
    }
    std::vector<HWND> tops = S().topLevels;
    for (HWND t : tops)
        if (Window* w = Find(t); w && !w->destroying)
            SendMessageW(t, UINT(m.message), WPARAM(m.wParam), 0);
    handled++;
    return true;
}

int ForeignBroadcastsHandled() {
    return handled;
}

void TakeForeignBroadcasts() {
    PollForeignRequests();
}

} // namespace kv::win
