// CreateProcessW for the programs installed on the device. A program is
// started detached (a double fork, so that no child is left to reap and an
// ended program is not taken for a live one); its process id comes back
// through a pipe that also reports a failed exec.
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/win/window_state.h"
#include "win32/crt.h"
#include "win32/internal/device_programs.h"
#include "win32/process.h"

namespace kv::win {

namespace {

struct DeviceProgram {
    std::u16string devicePath;
    std::string hostProgram;
    std::vector<std::string> arguments;
};
std::vector<DeviceProgram>& Programs() {
    static std::vector<DeviceProgram> programs;
    return programs;
}

const DeviceProgram* FindProgram(LPCWSTR devicePath) {
    for (const DeviceProgram& p : Programs())
        if (lstrcmpiW(p.devicePath.c_str(), devicePath) == 0)
            return &p;
    return nullptr;
}

bool ReadAll(int fd, void* data, size_t size) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = read(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

// Starts the program; its pid, or -1 with errno.
long Start(const DeviceProgram& program) {
    std::vector<std::string> args = program.arguments;
    args.insert(args.begin(), program.hostProgram);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return -1;
    pid_t middle = fork();
    if (middle < 0) {
        int e = errno;
        close(channel[0]);
        close(channel[1]);
        errno = e;
        return -1;
    }
    if (middle == 0) {
        // The middle process: starts the program and ends at once.
        close(channel[0]);
        pid_t program = fork();
        if (program < 0) {
            int e = errno;
            long none = -1;
            (void)!write(channel[1], &none, sizeof none);
            (void)!write(channel[1], &e, sizeof e);
            _exit(1);
        }
        if (program == 0) {
            setsid();
            execv(argv[0], argv.data());
            int e = errno;
            long none = -1;
            (void)!write(channel[1], &none, sizeof none);
            (void)!write(channel[1], &e, sizeof e);
            _exit(127);
        }
        long pid = long(program);
        (void)!write(channel[1], &pid, sizeof pid);
        _exit(0);
    }
    close(channel[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    long pid = -1;
    bool got = ReadAll(channel[0], &pid, sizeof pid);
    // A failed exec writes -1 and its error after the pid; the pipe closes
    // on a successful exec.
    long failed = 0;
    int error = 0;
    if (got && pid >= 0 && ReadAll(channel[0], &failed, sizeof failed) &&
        ReadAll(channel[0], &error, sizeof error)) {
        pid = -1;
    } else if (got && pid < 0) {
        ReadAll(channel[0], &error, sizeof error);
    }
    close(channel[0]);
    if (!got || pid < 0) {
        errno = error ? error : ECHILD;
        return -1;
    }
    return pid;
}

} // namespace

void InstallDeviceProgram(const std::u16string& devicePath, const std::string& hostProgram,
                          const std::vector<std::string>& arguments) {
    for (DeviceProgram& p : Programs())
        if (lstrcmpiW(p.devicePath.c_str(), devicePath.c_str()) == 0) {
            p.hostProgram = hostProgram;
            p.arguments = arguments;
            return;
        }
    Programs().push_back(DeviceProgram{devicePath, hostProgram, arguments});
}

} // namespace kv::win

BOOL CreateProcessW(LPCWSTR imageName, LPCWSTR, void*, void*, BOOL, DWORD, void*, LPCWSTR, void*,
                    PROCESS_INFORMATION* information) {
    const kv::win::DeviceProgram* program = imageName ? kv::win::FindProgram(imageName) : nullptr;
    if (!program) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    long pid = kv::win::Start(*program);
    if (pid < 0) {
        SetLastError(DWORD(errno));
        return FALSE;
    }
    if (information) {
        *information = PROCESS_INFORMATION{};
        information->dwProcessId = DWORD(pid);
    }
    return TRUE;
}

BOOL CloseHandle(HANDLE) {
    return TRUE;
}
