// Top-level windows seen across the programs running on one device. Each
// live top-level window has an entry DIR/live-windows/PID-HANDLE holding
// its class and title (UTF-8, one a line); entries of processes that are
// gone are ignored and removed. SetForegroundWindow on another program's
// window leaves a request DIR/live-windows/front-PID naming the window,
// which that program takes up the next time its message loop waits.
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/window_state.h"
#include "win32/internal/device_host.h"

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

bool WriteFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    return ok && std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool ProcessAlive(long pid) {
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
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

void PublishWindow(HWND hwnd) {
    std::string dir = LiveDir();
    Window* w = Find(hwnd);
    if (dir.empty() || !w)
        return;
    mkdir(dir.c_str(), 0755);
    std::string text = kv::device::ToUtf8(w->cls->name.c_str()) + "\n" +
                       kv::device::ToUtf8(w->text.c_str()) + "\n";
    WriteFile(dir + "/" + EntryName(long(getpid()), reinterpret_cast<uintptr_t>(hwnd)), text);
}

void UnpublishWindow(HWND hwnd) {
    std::string dir = LiveDir();
    if (dir.empty())
        return;
    unlink((dir + "/" + EntryName(long(getpid()), reinterpret_cast<uintptr_t>(hwnd))).c_str());
}

HWND FindForeignWindow(LPCWSTR className, LPCWSTR title) {
    std::string dir = LiveDir();
    if (dir.empty())
        return nullptr;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return nullptr;
    std::string wantClass = className ? kv::device::ToUtf8(className) : std::string();
    std::string wantTitle = title ? kv::device::ToUtf8(title) : std::string();
    HWND found = nullptr;
    long self = long(getpid());
    while (dirent* e = readdir(d)) {
        long pid = 0;
        unsigned long handle = 0;
        char rest = 0;
        if (std::sscanf(e->d_name, "%ld-%lx%c", &pid, &handle, &rest) != 2 || pid == self)
            continue;
        std::string path = dir + "/" + e->d_name;
        if (!ProcessAlive(pid)) {
            unlink(path.c_str());
            continue;
        }
        std::string text;
        if (!ReadFile(path, text))
            continue;
        size_t cut = text.find('\n');
        if (cut == std::string::npos)
            continue;
        std::string cls = text.substr(0, cut);
        std::string rest2 = text.substr(cut + 1);
        std::string ttl = rest2.substr(0, rest2.find('\n'));
        if ((className && !SameClassUtf8(cls, wantClass)) || (title && ttl != wantTitle))
            continue;
        for (auto& [h, f] : foreign)
            if (f.pid == pid && f.handle == handle)
                found = h;
        if (!found) {
            found = reinterpret_cast<HWND>(nextForeign);
            nextForeign += 4;
            foreign[found] = ForeignWindow{pid, uintptr_t(handle)};
        }
        break;
    }
    closedir(d);
    return found;
}

bool IsForeignWindow(HWND hwnd) {
    return foreign.count(hwnd) != 0;
}

bool BringForeignToFront(HWND hwnd) {
    auto it = foreign.find(hwnd);
    std::string dir = LiveDir();
    if (it == foreign.end() || dir.empty() || !ProcessAlive(it->second.pid))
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
        HWND hwnd = reinterpret_cast<HWND>(uintptr_t(handle));
        if (Find(hwnd))
            SetForegroundWindow(hwnd);
    }
}

} // namespace kv::win
