// Host files of the tool, read and written directly: no copy of the input
// is made anywhere, and the output appears whole or not at all.
#include "tools/korvane-dat/host_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "config/settings_file.h"
#include "win32/internal/regular_file.h"
#include "win32/internal/replace_file.h"

namespace {

void Complain(const char* what, const std::string& path, int error) {
    std::fprintf(stderr, "korvane-dat: cannot %s %s: %s\n", what, path.c_str(),
                 kv::device::FileErrorText(error));
}

ssize_t WriteToReplacement(void* cookie, const char* data, size_t size) {
    auto* file = static_cast<kv::device::Replacement*>(cookie);
    if (kv::device::WriteReplacement(file, data, size) != 0) {
        errno = file->error;
        return -1;
    }
    return static_cast<ssize_t>(size);
}

// OUT as the user named it: a link there is the user's own, followed to the
// file it names (whose permissions the output keeps).
std::string FollowedOutput(const std::string& path) {
    struct stat st;
    char resolved[PATH_MAX];
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
        realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    return path;
}

} // namespace

// The user's own file: a link followed, but never a FIFO or a device.
FILE* OpenInput(const std::string& path, uint64_t maxBytes, const char* limit) {
    struct stat st;
    int fd = kv::device::OpenRegularFile(path, true, maxBytes, &st);
    if (fd < 0) {
        int error = errno;
        if (error == EFBIG)
            std::fprintf(stderr, "korvane-dat: cannot read %s: larger than %s\n", path.c_str(),
                         limit);
        else
            Complain("read", path, error);
        return nullptr;
    }
    FILE* input = fdopen(fd, "rb");
    if (input == nullptr) {
        int error = errno;
        close(fd);
        Complain("read", path, error);
        return nullptr;
    }
    // Its readers take large blocks of their own: one read each.
    std::setvbuf(input, nullptr, _IONBF, 0);
    return input;
}

bool InputFailed(FILE* input, const std::string& path) {
    if (!std::ferror(input))
        return false;
    Complain("read", path, errno != 0 ? errno : EIO);
    return true;
}

int WriteSettingsOutput(const std::string& path) {
    kv::device::Replacement file;
    int error = kv::device::BeginReplacement(FollowedOutput(path), &file);
    if (error != 0) {
        Complain("write", path, error);
        return OUTPUT_FAILED;
    }
    cookie_io_functions_t functions = {nullptr, WriteToReplacement, nullptr, nullptr};
    FILE* stream = fopencookie(&file, "wb", functions);
    if (stream == nullptr) {
        error = errno;
        kv::device::AbandonReplacement(&file);
        Complain("write", path, error);
        return OUTPUT_FAILED;
    }
    std::setvbuf(stream, nullptr, _IONBF, 0); // the writer's blocks go whole
    bool written = WriteSettingsStream(stream) == 1;
    written = std::fclose(stream) == 0 && written;
    if (!written) {
        error = file.error != 0 ? file.error : EIO;
        kv::device::AbandonReplacement(&file);
        Complain("write", path, error);
        return OUTPUT_FAILED;
    }
    error = kv::device::CommitReplacement(&file);
    if (error != 0 && file.replaced) {
        std::fprintf(stderr,
                     "korvane-dat: warning: wrote %s, but cannot sync its folder: %s; a crash "
                     "may still bring the old file back\n",
                     path.c_str(), std::strerror(error));
        return OUTPUT_UNSYNCED;
    }
    if (error != 0) {
        Complain("write", path, error);
        return OUTPUT_FAILED;
    }
    return OUTPUT_WRITTEN;
}
