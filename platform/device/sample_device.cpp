// The default device's place and its first preparation from the sample.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/device_state.h"
#include "win32/device.h"
#include "win32/internal/default_device.h"
#include "win32/internal/program_name.h"

namespace kv::device {

namespace {

// The host path below root of a device path in the attribute list, taken
// as spelled; empty for a path that would leave the root.
std::string ListedPath(const std::string& root, const std::string& devicePath) {
    std::string out = root;
    size_t start = 0;
    // With <= an empty path still runs once, and a path ending in a backslash yields a last empty
    // part, which is skipped.
    while (start <= devicePath.size()) {
        size_t end = devicePath.find('\\', start);
        if (end == std::string::npos)
            end = devicePath.size();
        std::string part = devicePath.substr(start, end - start);
        // Refused wherever it stands, even in "a\..\b", which would stay below the root.
        if (part == "..")
            return {};
        // With root "/d/root", "\Docs\.\a.txt" becomes "/d/root/Docs/a.txt": the empty part before
        // the first backslash and the "." add nothing.
        if (!part.empty() && part != ".")
            out += "/" + part;
        start = end + 1;
    }
    return out;
}

// Applies the sample's attribute list ("hidden <device path>" lines, '#'
// comments) to the copy below root.
bool ApplyAttributeList(const std::string& listFile, const std::string& root) {
    std::ifstream list(listFile);
    if (!list)
        return true; // a sample without hidden files
    std::string line;
    bool checkedSupport = false;
    while (std::getline(list, line)) {
        // getline takes off only the line feed, so a list with CRLF line ends leaves this behind.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first space separates, so the path itself may contain spaces. Without a space
        // the whole line is the word and the path stays empty, which is reported as an error
        // below.
        size_t space = line.find(' ');
        std::string word = line.substr(0, space);
        std::string path =
            space == std::string::npos ? "" : ListedPath(root, line.substr(space + 1));
        if (word != "hidden" || path.empty()) {
            std::fprintf(stderr, "%s: %s: cannot read the line \"%s\"\n", kv::ProgramName(),
                         listFile.c_str(), line.c_str());
            return false;
        }
        // Asked once, at the first entry that needs it: a list of comments alone passes on a file
        // system without extended attributes.
        if (!checkedSupport && !XattrSupported(root)) {
            std::fprintf(stderr,
                         "%s: the file system of %s keeps no extended attributes, so "
                         "the device's hidden files cannot be marked\n",
                         kv::ProgramName(), root.c_str());
            return false;
        }
        checkedSupport = true;
        // Adds the bit to those already there, so other attributes of the file survive.
        if (!WriteDosBits(path, ReadDosBits(path) | FILE_ATTRIBUTE_HIDDEN)) {
            std::fprintf(stderr, "%s: cannot mark %s hidden\n", kv::ProgramName(), path.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

std::string DefaultDeviceDir() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative XDG_DATA_HOME counts as unset, so the result never depends on the current folder
    // through it.
    if (data != nullptr && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.local/share";
    }
    return base + "/korvane-setup/device";
}

bool PrepareDefaultDevice(const std::string& dir, const std::string& sampleDir, bool* created) {
    if (created)
        *created = false;
    struct stat st;
    // Whatever is at dir is left alone: a directory counts as a prepared device and gives true
    // with created false, anything else gives false.
    if (stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::error_code ec;
    std::filesystem::path target(dir);
    std::filesystem::create_directories(target.parent_path(), ec);
    // Built beside the target and renamed into place, so that a failed copy
    // leaves no half-made device behind.
    std::string temp = dir + ".preparing-" + std::to_string(getpid());
    // Clears what an earlier process with the same id may have left under this name.
    std::filesystem::remove_all(temp, ec);
    std::filesystem::create_directories(temp, ec);
    // Only the last call's result counts, since each call sets ec afresh; create_directories makes
    // missing parents too.
    bool ok = !ec;
    if (ok)
        std::filesystem::copy(sampleDir + "/root", temp + "/root",
                              std::filesystem::copy_options::recursive, ec);
    ok = ok && !ec;
    // The registry file is optional: when it is absent, exists gives false without setting ec, and
    // the device is made without it.
    if (ok && std::filesystem::exists(sampleDir + "/registry.reg", ec))
        std::filesystem::copy_file(sampleDir + "/registry.reg", temp + "/registry.reg", ec);
    ok = ok && !ec;
    // Reported before the cleanup below, which reuses ec. ApplyAttributeList prints its own
    // messages.
    if (!ok)
        std::fprintf(stderr, "%s: cannot copy the sample device %s to %s: %s\n", kv::ProgramName(),
                     sampleDir.c_str(), temp.c_str(), ec.message().c_str());
    // Works on the copy while it still has its temporary name; the attributes belong to the files
    // and move with the rename.
    ok = ok && ApplyAttributeList(sampleDir + "/attributes.txt", temp + "/root");
    if (ok && rename(temp.c_str(), dir.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot make the device %s\n", kv::ProgramName(), dir.c_str());
        ok = false;
    }
    // Reached by each failure after the temporary folder was begun, a failed rename included.
    if (!ok)
        std::filesystem::remove_all(temp, ec);
    if (ok && created)
        *created = true;
    return ok;
}

} // namespace kv::device
