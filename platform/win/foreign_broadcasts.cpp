// Broadcasts between the programs of one device. A broadcast whose second
// parameter is 0 (one that carries no pointer) also goes to every other
// live program of the device, as a request file
// DIR/live-windows/broadcast-TARGET-SENDER-NUMBER holding "MESSAGE WPARAM".
// A program takes its requests whenever its message loop waits and sends
// each to its own top-level windows. SendMessageW waits, at most two
// seconds, until every program has taken it, handling broadcasts sent to
// it meanwhile; PostMessageW does not wait. Broadcasts with a second
// parameter stay in their own program.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/win/window_state.h"
#include "win32/internal/window_host.h"

namespace kv::win {

namespace {

const std::chrono::milliseconds DeliveryWait{2000};
const std::chrono::milliseconds PollInterval{5};

int handled = 0;
unsigned long nextNumber = 0;

std::string Prefix(long target) {
    return "broadcast-" + std::to_string(target) + "-";
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// The requests for this program, oldest first (by sender and number).
std::vector<std::string> OwnRequests(const std::string& dir) {
    std::vector<std::pair<std::pair<long, unsigned long>, std::string>> found;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return {};
    std::string prefix = Prefix(long(getpid()));
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.rfind(prefix, 0) != 0)
            continue;
        long sender = 0;
        unsigned long number = 0;
        char rest = 0;
        if (std::sscanf(name.c_str() + prefix.size(), "%ld-%lu%c", &sender, &number, &rest) != 2)
            continue;
        found.push_back({{sender, number}, name});
    }
    closedir(d);
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& f : found)
        names.push_back(dir + "/" + f.second);
    return names;
}

void Deliver(UINT msg, WPARAM wParam) {
    std::vector<HWND> tops = S().topLevels;
    for (HWND t : tops)
        if (Window* w = Find(t); w && !w->destroying)
            SendMessageW(t, msg, wParam, 0);
}

} // namespace

void ForgetStaleBroadcasts() {
    std::string dir = LiveWindowsDir();
    if (dir.empty())
        return;
    for (const std::string& path : OwnRequests(dir))
        unlink(path.c_str());
}

void SendForeignBroadcast(UINT msg, WPARAM wParam) {
    std::string dir = LiveWindowsDir();
    if (dir.empty())
        return;
    std::vector<std::string> pending;
    for (long pid : OtherDeviceProcesses()) {
        std::string name =
            Prefix(pid) + std::to_string(long(getpid())) + "-" + std::to_string(nextNumber++);
        std::string path = dir + "/" + name;
        std::string temporary = dir + "/.sending-" + name;
        FILE* f = std::fopen(temporary.c_str(), "wb");
        if (!f)
            continue;
        bool ok = std::fprintf(f, "%u %lu\n", msg, (unsigned long)wParam) > 0;
        ok = std::fclose(f) == 0 && ok;
        if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
            pending.push_back(path);
        else
            unlink(temporary.c_str());
    }
    if (S().broadcastIsPosted || pending.empty())
        return;
    auto deadline = std::chrono::steady_clock::now() + DeliveryWait;
    while (std::chrono::steady_clock::now() < deadline) {
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [](const std::string& p) { return !Exists(p); }),
                      pending.end());
        if (pending.empty())
            return;
        PollForeignBroadcasts();
        std::this_thread::sleep_for(PollInterval);
    }
}

void PollForeignBroadcasts() {
    std::string dir = LiveWindowsDir();
    if (dir.empty())
        return;
    for (const std::string& path : OwnRequests(dir)) {
        FILE* f = std::fopen(path.c_str(), "rb");
        unsigned msg = 0;
        unsigned long wParam = 0;
        bool read = f && std::fscanf(f, "%u %lu", &msg, &wParam) == 2;
        if (f)
            std::fclose(f);
        unlink(path.c_str());
        if (!read)
            continue;
        Deliver(UINT(msg), WPARAM(wParam));
        handled++;
    }
}

int ForeignBroadcastsHandled() {
    return handled;
}

void TakeForeignBroadcasts() {
    PollForeignBroadcasts();
}

} // namespace kv::win
