// The file layer's fault seam: counts writes, syncs and renames and fails
// the chosen ones.
#include "win32/internal/file_faults.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace kv::device {

namespace {

// Makes chosen file system calls fail on demand. Each Seam function first has Fails count the
// call; if a pending fault matches, it returns -1 with errno set and the system call is not made,
// otherwise the real call's result is passed through. Faults are queued by InjectFileFault,
// directly or from a text form, and share one process-wide state with the counters.
struct PendingFault {
    FileStep step;
    long at; // the count of that step at which it fires
    int error;
};

struct FaultState {
    long counts[4] = {0, 0, 0, 0};
    std::vector<PendingFault> pending;
};

FaultState& Faults() {
    static FaultState state;
    return state;
}

// Counts one step; true with errno set when a fault fires on it.
bool Fails(FileStep step) {
    FaultState& s = Faults();
    // Counted before the comparison, so the first call is number 1; calls that are made to fail
    // count too.
    long count = ++s.counts[static_cast<int>(step)];
    for (size_t i = 0; i < s.pending.size(); ++i) {
        if (s.pending[i].step == step && s.pending[i].at == count) {
            errno = s.pending[i].error;
            // A fault fires once. Returning right after the erase keeps the loop off the shifted
            // indices.
            s.pending.erase(s.pending.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

struct Named {
    const char* name;
    int value;
};

const Named kSteps[] = {
    {"write", static_cast<int>(FileStep::kWrite)},
    {"sync", static_cast<int>(FileStep::kSync)},
    {"rename", static_cast<int>(FileStep::kRename)},
    {"xattr", static_cast<int>(FileStep::kXattr)},
};

const Named kErrors[] = {
    {"ENOSPC", ENOSPC},   {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG},   {"EIO", EIO},
    {"EROFS", EROFS},     {"EACCES", EACCES}, {"EPERM", EPERM},   {"EXDEV", EXDEV},
    {"EBUSY", EBUSY},     {"ENOENT", ENOENT}, {"EINTR", EINTR},   {"EAGAIN", EAGAIN},
    {"ENOMEM", ENOMEM},   {"EMFILE", EMFILE}, {"ENFILE", ENFILE}, {"EINVAL", EINVAL},
    {"ENOTSUP", ENOTSUP},
};

bool Lookup(const std::string& text, const Named* table, size_t count, int* out) {
    for (size_t i = 0; i < count; ++i) {
        if (text == table[i].name) {
            *out = table[i].value;
            return true;
        }
    }
    return false;
}

// The whole text must be a decimal number of at least 1: "12" passes, "12x" and "0" do not, and
// then *out is left alone.
bool Positive(const std::string& text, long* out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || v < 1)
        return false;
    *out = v;
    return true;
}

} // namespace

void InjectFileFault(FileStep step, int nth, int error) {
    FaultState& s = Faults();
    // nth is relative to the calls already counted: after 5 writes, nth 1 is stored as 6 and hits
    // the next write.
    s.pending.push_back({step, s.counts[static_cast<int>(step)] + nth, error});
}

void ClearFileFaults() {
    Faults() = FaultState();
}

bool InjectFileFault(const std::string& text) {
    size_t first = text.find(':');
    // A missing first colon carries npos into second, so the one test below covers both.
    size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return false;
    int step = 0, error = 0;
    long nth = 0, number = 0;
    // "write:2:EIO" fails the second write from now with EIO.
    if (!Lookup(text.substr(0, first), kSteps, std::size(kSteps), &step) ||
        !Positive(text.substr(first + 1, second - first - 1), &nth))
        return false;
    std::string errorText = text.substr(second + 1);
    if (!Lookup(errorText, kErrors, std::size(kErrors), &error)) {
        // An error the table does not name can be given as a number from 1 to 4095.
        if (!Positive(errorText, &number) || number > 4095)
            return false;
        error = static_cast<int>(number);
    }
    // Reached only when all three fields parsed, so a malformed text queues nothing.
    InjectFileFault(static_cast<FileStep>(step), static_cast<int>(nth), error);
    return true;
}

ssize_t SeamWrite(int fd, const void* data, size_t size) {
    if (Fails(FileStep::kWrite))
        return -1;
    return write(fd, data, size);
}

int SeamSync(int fd) {
    if (Fails(FileStep::kSync))
        return -1;
    return fsync(fd);
}

int SeamRename(int fromFolder, const char* from, int toFolder, const char* to) {
    if (Fails(FileStep::kRename))
        return -1;
    return renameat(fromFolder, from, toFolder, to);
}

int SeamSetXattr(const char* path, const char* name, const void* value, size_t size) {
    if (Fails(FileStep::kXattr))
        return -1;
    // Flags 0 creates the attribute or replaces an existing one.
    return setxattr(path, name, value, size, 0);
}

} // namespace kv::device
