// The device's sockets: abstract-namespace SOCK_SEQPACKET sockets named
// after the device folder's st_dev and st_ino, found through the kernel's
// list of listening Unix sockets (/proc/net/unix). Nothing is kept in the
// device folder: a name is bound while its process lives and goes with it.
#include "platform/win/device_sockets.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <unordered_set>

#include "win32/internal/device_mount.h"

namespace kv::win {

namespace {

// /proc/net/unix is read only this far (some 100,000 sockets).
const size_t kListingLimit = 16 << 20;
// Names of one device listed at most (each is connected to when looked at).
const size_t kWindowsLimit = 4096;
const int kBacklog = 128;

// Width 0 gives the shortest form, any other pads with zeros: 0x2f becomes "2f", or sixteen digits
// ending in 2f at width 16. The digits are lowercase, the only kind ParseHex takes.
std::string Hex(uint64_t v, int width = 0) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llx", width, static_cast<unsigned long long>(v));
    return text;
}

// 64-bit FNV-1a over each UTF-16 unit, low byte first, so the result does not hang on the
// machine's byte order. With upper set only a to z are folded: "Edit" and "EDIT" hash alike, while
// accented letters keep their case.
uint64_t Fnv(const std::u16string& s, bool upper) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (char16_t c : s) {
        if (upper && c >= u'a' && c <= u'z')
            c = char16_t(c - 32);
        for (int byte : {c & 0xFF, c >> 8}) {
            h ^= uint64_t(byte);
            h *= 0x100000001b3ULL;
        }
    }
    return h;
}

// An abstract name begins with a zero byte and has no terminator: every byte within the length
// belongs to it. The length must therefore stop right after the name, or trailing zeros would make
// it a different address.
bool Address(const std::string& name, sockaddr_un* address, socklen_t* length) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (name.empty() || name.size() + 1 > sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path + 1, name.data(), name.size()); // [0] = 0: abstract
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return true;
}

// A field of lowercase hex digits of exactly width (any width ≤ 16 when 0),
// up to end; false unless the whole field is such.
bool ParseHex(const std::string& s, size_t at, size_t end, int width, uint64_t* v) {
    size_t n = end - at;
    // More than 16 digits would not fit in 64 bits.
    if (n == 0 || n > 16 || (width != 0 && n != size_t(width)))
        return false;
    *v = 0;
    for (size_t i = at; i < end; ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0)
            return false;
        *v = *v << 4 | uint64_t(d);
    }
    return true;
}

// "PID-HANDLE/CLASS/TITLE" after the prefix's "w/".
bool ParseWindow(const std::string& rest, ListedWindow* w) {
    size_t dash = rest.find('-');
    // At most nine digits keep the number within an int, and the refusal of a leading zero below
    // gives each pid a single spelling.
    if (dash == std::string::npos || dash == 0 || dash > 9)
        return false;
    long pid = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (rest[i] < '0' || rest[i] > '9' || (i == 0 && rest[i] == '0'))
            return false;
        pid = pid * 10 + (rest[i] - '0');
    }
    size_t slash = rest.find('/', dash);
    uint64_t handle = 0;
    // From this slash on, exactly 34 characters must follow: two slashes and two hashes of 16
    // digits. The size is compared before rest[slash + 17] is read, so a short name never indexes
    // past its end. The hashes may be written even when a later test fails; w counts only when
    // true is returned.
    if (slash == std::string::npos || !ParseHex(rest, dash + 1, slash, 0, &handle) ||
        rest.size() != slash + 1 + 16 + 1 + 16 || rest[slash + 17] != '/' ||
        !ParseHex(rest, slash + 1, slash + 17, 16, &w->classHash) ||
        !ParseHex(rest, slash + 18, rest.size(), 16, &w->titleHash))
        return false;
    w->pid = pid;
    w->handle = uintptr_t(handle);
    return true;
}

bool ReadListing(std::string& out) {
    int fd = open("/proc/net/unix", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    ssize_t n;
    // The limit is tested before each read, so the text can pass it by less than one buffer. A
    // read error ends the loop and keeps what has arrived; only a failed open makes the result
    // false.
    while (out.size() < kListingLimit && (n = read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        out.append(buffer, size_t(n));
    }
    close(fd);
    return true;
}

} // namespace

std::string DevicePrefix() {
    static std::string dir, prefix;
    const std::string& mounted = kv::device::MountedDir();
    // The folder is looked at again only when the mounted path changes. A failed stat is
    // remembered as an empty prefix for that path.
    if (mounted != dir) {
        dir = mounted;
        struct stat st;
        prefix = !dir.empty() && stat(dir.c_str(), &st) == 0
                     ? "korvane/" + Hex(st.st_dev) + "-" + Hex(st.st_ino) + "/"
                     : std::string();
    }
    return prefix;
}

uint64_t ClassHash(const std::u16string& className) {
    return Fnv(className, true);
}

uint64_t TitleHash(const std::u16string& title) {
    return Fnv(title, false);
}

// The counterpart of ParseWindow: pid 1234 with handle 0x1f gives "w/1234-1f/" after the prefix,
// then the two hashes. They are padded to 16 digits because the parser accepts no other width.
std::string WindowName(long pid, uintptr_t handle, uint64_t classHash, uint64_t titleHash) {
    return DevicePrefix() + "w/" + std::to_string(pid) + "-" + Hex(handle) + "/" +
           Hex(classHash, 16) + "/" + Hex(titleHash, 16);
}

// Holds no pid, so all processes of the device that claim one class compete for the same name, and
// bind lets one of them have it.
std::string ClaimName(uint64_t classHash) {
    return DevicePrefix() + "claim/" + Hex(classHash, 16);
}

std::vector<ListedWindow> ParseListing(const std::string& listing, const std::string& prefix) {
    std::vector<ListedWindow> found;
    std::unordered_set<std::string> seen;
    // "Num: RefCount Protocol Flags Type St Inode Path": listeners
    // (__SO_ACCEPTCON) of SOCK_SEQPACKET with an abstract path ("@..."). A
    // name may hold any byte, a line break too, so a line may be forged:
    // what it names is only a candidate, which a connection then checks.
    std::string want = " @" + prefix + "w/";
    for (size_t at = 0; at < listing.size() && found.size() < kWindowsLimit;) {
        size_t end = listing.find('\n', at);
        if (end == std::string::npos)
            end = listing.size();
        std::string line = listing.substr(at, end - at);
        at = end + 1;
        size_t path = line.find(want);
        unsigned long flags = 0, type = 0;
        // Skips the number, the reference count and the protocol, then reads flags and type, which
        // the kernel prints in hex. An empty prefix is refused because the search text would
        // shrink to " @w/" and match names outside any device.
        if (prefix.empty() || path == std::string::npos ||
            std::sscanf(line.c_str(), "%*s %*s %*s %lx %lx", &flags, &type) != 2 ||
            !(flags & 0x10000) || type != SOCK_SEQPACKET)
            continue;
        ListedWindow w;
        // Steps over the space and the "@", which is how the listing shows the leading zero byte,
        // so the name is in the form Address takes.
        w.name = line.substr(path + 2);
        if (!ParseWindow(line.substr(path + want.size()), &w))
            continue;
        if (seen.insert(w.name).second)
            found.push_back(w);
    }
    return found;
}

std::vector<ListedWindow> ListedWindows() {
    std::string prefix = DevicePrefix();
    std::string listing;
    if (prefix.empty() || !ReadListing(listing))
        return {};
    return ParseListing(listing, prefix);
}

int ListenOn(const std::string& name) {
    sockaddr_un address;
    socklen_t length;
    if (!Address(name, &address, &length)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, kBacklog) != 0) {
        // close may overwrite errno, and the caller needs the one from bind or listen to tell a
        // held name from other failures.
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// The kernel supplies these credentials, not the peer's messages. The pid and uid are filled in
// before the decision, so ConnectToPeer can report who was turned down.
bool PeerAllowed(int fd, long* pid, unsigned* uid) {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    *pid = long(cred.pid);
    *uid = unsigned(cred.uid);
    return cred.uid == geteuid() || cred.uid == 0;
}

int ConnectToPeer(const std::string& name, long pid, long* peerPid, unsigned* strangerUid) {
    sockaddr_un address;
    socklen_t length;
    if (!Address(name, &address, &length)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    long holder = 0;
    unsigned uid = 0;
    bool allowed = PeerAllowed(fd, &holder, &uid);
    // The pid inside a name is only text, so the listener's real process is compared with the
    // expected one; 0 accepts any process. A wrong process gives ESRCH, a wrong user EPERM.
    if (!allowed || (pid != 0 && holder != pid)) {
        close(fd);
        if (!allowed && strangerUid)
            *strangerUid = uid;
        errno = allowed ? ESRCH : EPERM;
        return -1;
    }
    if (peerPid)
        *peerPid = holder;
    return fd;
}

bool SendRecord(int fd, const ProgramMessage& m) {
    ssize_t n;
    // Only an interrupted call is repeated; a full queue fails at once and returns false.
    // MSG_NOSIGNAL turns a closed peer into an error, where SIGPIPE would by default end this
    // process.
    do
        n = send(fd, &m, sizeof m, MSG_DONTWAIT | MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n == ssize_t(sizeof m);
}

int ReceiveRecord(int fd, ProgramMessage* m) {
    // One byte more than a record, so that a longer packet shows (MSG_TRUNC
    // gives the packet's real length).
    unsigned char packet[sizeof(ProgramMessage) + 1];
    ssize_t n;
    do
        n = recv(fd, packet, sizeof packet, MSG_DONTWAIT | MSG_TRUNC);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    if (n == 0)
        return -1;
    if (size_t(n) != sizeof(ProgramMessage))
        return 2;
    // The record is copied out before its magic is checked, so *m may be overwritten even when 2
    // is returned. Callers may use it only after 1.
    std::memcpy(m, packet, sizeof *m);
    return m->magic == kProgramMessageMagic ? 1 : 2;
}

// One flag per kind, not per text: after the first message of a kind, later ones are dropped even
// if they say something else.
void SayOnce(Said what, const std::string& text) {
    static bool said[int(Said::Count)] = {};
    if (said[int(what)])
        return;
    said[int(what)] = true;
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
}

} // namespace kv::win
