// The tool's temporary device.
#include "tools/korvane-dat/scratch_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "win32/internal/device_host.h"

namespace {

// Holds a settings file in a temporary folder laid out as a device. CreateScratchDevice makes and
// mounts the folder, PlaceSettingsFile brings a host file to the path that DeviceSettingsPath
// gives, TakeSettingsFile moves the file at that path out to the host, and RemoveScratchDevice
// deletes the folder. They share device.dir, which can be set even when creation fails, so removal
// is needed then too.
std::string DeviceSettingsPath(const ScratchDevice& device) {
    return device.dir + "/root/Windows/Korvane.dat";
}

} // namespace

bool CreateScratchDevice(ScratchDevice& device) {
    const char* tmp = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both give /tmp. mkdtemp replaces the six X in place, so pattern
    // then holds the real name of the folder.
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] != 0 ? tmp : "/tmp") + "/korvane-dat-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "korvane-dat: cannot create a folder in %s: %s\n",
                     tmp != nullptr ? tmp : "/tmp", std::strerror(errno));
        return false;
    }
    // Set before the steps that can still fail, so that RemoveScratchDevice finds the folder after
    // a failure.
    device.dir = pattern;
    std::error_code ec;
    std::filesystem::create_directories(device.dir + "/root/Windows", ec);
    if (ec || !kv::device::Mount(device.dir)) {
        std::fprintf(stderr, "korvane-dat: cannot prepare the device folder %s\n",
                     device.dir.c_str());
        return false;
    }
    return true;
}

bool PlaceSettingsFile(const ScratchDevice& device, const std::string& source) {
    struct stat st;
    // Either call sets errno when it fails, so the message fits both a missing file and an
    // unreadable one.
    if (stat(source.c_str(), &st) != 0 || access(source.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "korvane-dat: cannot read %s: %s\n", source.c_str(),
                     std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "korvane-dat: cannot read %s: not a regular file\n", source.c_str());
        return false;
    }
    std::string target = DeviceSettingsPath(device);
    // A hard link costs nothing; the save later renames over it, never
    // writing through it. Copy where a link cannot be made.
    if (link(source.c_str(), target.c_str()) == 0)
        return true;
    std::error_code ec;
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing,
                               ec);
    if (ec) {
        std::fprintf(stderr, "korvane-dat: cannot read %s: %s\n", source.c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

bool TakeSettingsFile(const ScratchDevice& device, const std::string& target) {
    std::string written = DeviceSettingsPath(device);
    if (std::rename(written.c_str(), target.c_str()) == 0)
        return true;
    // Only a move between file systems is worth a second try by copying; any other error is final.
    if (errno != EXDEV) {
        std::fprintf(stderr, "korvane-dat: cannot write %s: %s\n", target.c_str(),
                     std::strerror(errno));
        return false;
    }
    // Another file system: copy beside the target, then rename over it.
    std::string part = target + ".part";
    std::error_code ec;
    // The copy lies in the target's own folder, so the rename after it stays within one file
    // system and replaces the target in one step. A copy straight onto the target could leave it
    // half written.
    std::filesystem::copy_file(written, part, std::filesystem::copy_options::overwrite_existing,
                               ec);
    // Puts the errno of a failed rename into ec, so that the branch below handles both failures:
    // the part file goes and the target stays as it was.
    if (!ec && std::rename(part.c_str(), target.c_str()) != 0)
        ec = std::error_code(errno, std::generic_category());
    if (ec) {
        std::filesystem::remove(part);
        std::fprintf(stderr, "korvane-dat: cannot write %s: %s\n", target.c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

void RemoveScratchDevice(ScratchDevice& device) {
    // An empty dir means that nothing was created or that it was already removed, so a repeated
    // call does nothing.
    if (device.dir.empty())
        return;
    std::error_code ec;
    // The error is taken but not reported, and dir is cleared even when some of the folder could
    // not be deleted.
    std::filesystem::remove_all(device.dir, ec);
    device.dir.clear();
}
