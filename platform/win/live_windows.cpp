// Top-level windows seen across the programs running on one device. Each
// live top-level window has an entry DIR/live-windows/PID-HANDLE holding
// its class, its title and its process's start time (UTF-8, one a line);
// entries of processes that are gone (or whose pid now names another
// process) are ignored and removed, and a process removes its own at exit. SetForegroundWindow on
// another program's window leaves a request DIR/live-windows/front-PID naming the window, which
// that program takes up the next time its message loop waits.
//
// A program may claim a window class on its device (ClaimClassOnFind): its
// FindWindowW for that class then also takes an exclusive lock on
// DIR/live-windows/claim-CLASS, held until the process ends, so that finding
// no window of the class and becoming its one holder are one step. Another
// claimant finds the class held and sees the holder's window at once, even
// before that window exists. Programs that claim nothing are not affected.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/win/window_state.h"
#include "win32/internal/device_mount.h"
#include "win32/internal/utf8.h"
#include "win32/internal/window_host.h"

namespace kv::win {

namespace {

struct ForeignWindow {
    long pid;
    uintptr_t handle;
};
std::unordered_map<HWND, ForeignWindow> foreign;
uintptr_t nextForeign = 0x7F000000;

std::string LiveDir() {
    const std::string& device = kv::device::MountedDir();
    return device.empty() ? std::string() : device + "/live-windows";
}

std::string EntryName(long pid, uintptr_t handle) {
    char name[64];
    std::snprintf(name, sizeof name, "%ld-%lx", pid, static_cast<unsigned long>(handle));
    return name;
}

bool ReadFile(const std::string& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[4096];
    size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    out.assign(buffer, n);
    return true;
}

// Writes beside path under a name of this process's own, created new (a
// link left there is never written through), and renames it over path. The
// entries need no sync: they describe running processes only.
bool WriteFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp-" + std::to_string(long(getpid()));
    int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(temporary.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST && unlink(temporary.c_str()) == 0)
        fd = open(temporary.c_str(), flags, 0644); // a dead process's of the same pid
    if (fd < 0)
        return false;
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

// The start time of a process (clock ticks after boot), "" when unknown.
std::string StartTime(long pid) {
    std::string stat;
    if (!ReadFile("/proc/" + std::to_string(pid) + "/stat", stat))
        return "";
    // The command name may hold spaces: fields are counted after its ')'.
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return "";
    size_t at = close + 1;
    for (int field = 3; field <= 22 && at < stat.size(); ++field) {
        size_t start = stat.find_first_not_of(' ', at);
        if (start == std::string::npos)
            return "";
        size_t end = stat.find(' ', start);
        if (field == 22)
            return stat.substr(start, end == std::string::npos ? end : end - start);
        at = end;
    }
    return "";
}

// Whether pid is alive and still the process that wrote the entry.
bool ProcessAlive(long pid, const std::string& startTime) {
    if (kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    std::string now = StartTime(pid);
    return startTime.empty() || now.empty() || now == startTime;
}

void RemoveOwnEntries() {
    std::string dir = LiveDir();
    DIR* d = dir.empty() ? nullptr : opendir(dir.c_str());
    if (!d)
        return;
    std::string prefix = std::to_string(long(getpid())) + "-";
    while (dirent* e = readdir(d))
        if (std::string(e->d_name).rfind(prefix, 0) == 0)
            unlink((dir + "/" + e->d_name).c_str());
    closedir(d);
}

struct ClassClaim {
    std::u16string className; // empty: nothing claimed
    int fd = -1;              // the held lock
    bool refused = false;     // another process holds it
};
ClassClaim claim;

std::string ClaimPath(const std::string& dir) {
    std::string name = kv::ToUtf8(claim.className.c_str());
    for (char& c : name) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
        else if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            c = '_';
    }
    return dir + "/claim-" + name;
}

// Takes the claim's lock: true when this process holds it; false with the
// holder's pid (0 when unknown) when another one does, or when the lock
// cannot be had at all (then reported, and the program goes on unclaimed).
bool TakeClaim(long* holder) {
    *holder = 0;
    if (claim.fd >= 0)
        return true;
    std::string dir = LiveDir();
    if (dir.empty())
        return true;
    mkdir(dir.c_str(), 0755);
    std::string path = ClaimPath(dir);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "korvane-setup: cannot lock %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        char text[32] = {};
        ssize_t n = pread(fd, text, sizeof text - 1, 0);
        close(fd);
        if (error != EWOULDBLOCK) {
            std::fprintf(stderr, "korvane-setup: cannot lock %s: %s\n", path.c_str(),
                         std::strerror(error));
            return true;
        }
        if (n > 0)
            *holder = std::strtol(text, nullptr, 10);
        return false;
    }
    std::string pid = std::to_string(long(getpid())) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size()))
        std::fprintf(stderr, "korvane-setup: cannot write %s: %s\n", path.c_str(),
                     std::strerror(errno));
    claim.fd = fd;
    return true;
}

// The foreign handle of pid's window of handle (0: its window of the
// claimed class, which it looks up itself).
HWND ForeignHandle(long pid, uintptr_t handle) {
    for (auto& [h, f] : foreign)
        if (f.pid == pid && f.handle == handle)
            return h;
    HWND found = reinterpret_cast<HWND>(nextForeign);
    nextForeign += 4;
    foreign[found] = ForeignWindow{pid, handle};
    return found;
}

bool SameClassUtf8(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 32);
        if (y >= 'a' && y <= 'z')
            y = char(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

[[noreturn]] void EndProgram(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    RemoveOwnEntries();
    _exit(code);
}

void PublishWindow(HWND hwnd) {
    std::string dir = LiveDir();
    Window* w = Find(hwnd);
    if (dir.empty() || !w)
        return;
    mkdir(dir.c_str(), 0755);
    static bool cleanupRegistered = false;
    if (!cleanupRegistered) {
        cleanupRegistered = true;
        std::atexit(RemoveOwnEntries);
        ForgetStaleBroadcasts();
    }
    static const std::string ownStart = StartTime(long(getpid()));
    std::string text = kv::ToUtf8(w->cls->name.c_str()) + "\n" +
                       kv::ToUtf8(w->text.c_str()) + "\n" + ownStart + "\n";
    WriteFile(dir + "/" + EntryName(long(getpid()), reinterpret_cast<uintptr_t>(hwnd)), text);
}

void UnpublishWindow(HWND hwnd) {
    std::string dir = LiveDir();
    if (dir.empty())
        return;
    unlink((dir + "/" + EntryName(long(getpid()), reinterpret_cast<uintptr_t>(hwnd))).c_str());
}

void ClaimClassOnFind(LPCWSTR className) {
    claim.className = className;
}

bool ClaimRefused() {
    return claim.refused;
}

namespace {

// A published window of another live process (of onlyPid, unless 0).
HWND FindPublished(const std::string& dir, LPCWSTR className, LPCWSTR title, long onlyPid) {
    DIR* d = opendir(dir.c_str());
    if (!d)
        return nullptr;
    std::string wantClass = className ? kv::ToUtf8(className) : std::string();
    std::string wantTitle = title ? kv::ToUtf8(title) : std::string();
    HWND found = nullptr;
    long self = long(getpid());
    while (dirent* e = readdir(d)) {
        long pid = 0;
        unsigned long handle = 0;
        char rest = 0;
        if (std::sscanf(e->d_name, "%ld-%lx%c", &pid, &handle, &rest) != 2 || pid == self ||
            (onlyPid != 0 && pid != onlyPid))
            continue;
        std::string path = dir + "/" + e->d_name;
        std::string text;
        if (!ReadFile(path, text))
            continue;
        std::vector<std::string> lines;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        if (lines.size() < 2)
            continue;
        if (!ProcessAlive(pid, lines.size() > 2 ? lines[2] : std::string())) {
            unlink(path.c_str());
            continue;
        }
        const std::string& cls = lines[0];
        const std::string& ttl = lines[1];
        if ((className && !SameClassUtf8(cls, wantClass)) || (title && ttl != wantTitle))
            continue;
        found = ForeignHandle(pid, uintptr_t(handle));
        break;
    }
    closedir(d);
    return found;
}

} // namespace

HWND FindForeignWindow(LPCWSTR className, LPCWSTR title) {
    std::string dir = LiveDir();
    if (dir.empty())
        return nullptr;
    long holder = 0;
    if (className && !title && !claim.className.empty() &&
        SameClassName(claim.className, className) && !TakeClaim(&holder)) {
        claim.refused = true;
        if (HWND shown = holder != 0 ? FindPublished(dir, className, nullptr, holder) : nullptr)
            return shown;
        return ForeignHandle(holder, 0);
    }
    return FindPublished(dir, className, title, 0);
}

bool IsForeignWindow(HWND hwnd) {
    return foreign.count(hwnd) != 0;
}

bool BringForeignToFront(HWND hwnd) {
    auto it = foreign.find(hwnd);
    std::string dir = LiveDir();
    if (it == foreign.end() || dir.empty() || !ProcessAlive(it->second.pid, ""))
        return false;
    char text[32];
    std::snprintf(text, sizeof text, "%lx\n", static_cast<unsigned long>(it->second.handle));
    return WriteFile(dir + "/front-" + std::to_string(it->second.pid), text);
}

void PollForeignRequests() {
    std::string dir = LiveDir();
    if (dir.empty())
        return;
    std::string path = dir + "/front-" + std::to_string(long(getpid()));
    std::string text;
    if (!ReadFile(path, text))
        return;
    unlink(path.c_str());
    unsigned long handle = 0;
    if (std::sscanf(text.c_str(), "%lx", &handle) == 1) {
        HWND hwnd = handle == 0 && !claim.className.empty()
                        ? FindWindowW(claim.className.c_str(), nullptr)
                        : reinterpret_cast<HWND>(uintptr_t(handle));
        if (Find(hwnd))
            SetForegroundWindow(hwnd);
    }
}

std::string LiveWindowsDir() {
    return LiveDir();
}

std::vector<long> OtherDeviceProcesses() {
    std::vector<long> pids;
    std::string dir = LiveDir();
    DIR* d = dir.empty() ? nullptr : opendir(dir.c_str());
    if (!d)
        return pids;
    long self = long(getpid());
    while (dirent* e = readdir(d)) {
        long pid = 0;
        unsigned long handle = 0;
        char rest = 0;
        if (std::sscanf(e->d_name, "%ld-%lx%c", &pid, &handle, &rest) != 2 || pid == self)
            continue;
        bool known = false;
        for (long p : pids)
            known = known || p == pid;
        if (known)
            continue;
        std::string text;
        if (!ReadFile(dir + "/" + e->d_name, text))
            continue;
        size_t second = text.find('\n');
        size_t third = second == std::string::npos ? second : text.find('\n', second + 1);
        std::string start;
        if (third != std::string::npos) {
            size_t end = text.find('\n', third + 1);
            start = text.substr(third + 1, end == std::string::npos ? end : end - third - 1);
        }
        if (ProcessAlive(pid, start))
            pids.push_back(pid);
    }
    closedir(d);
    return pids;
}

} // namespace kv::win
