// The registry file on the host, shared by the programs of a device: read
// without trusting what stands at its name, known by a stamp of what it is,
// and changed only under the lock on the device folder.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace kv::device {

// The registry file refuses to load beyond this size.
constexpr off_t kMaxRegistryFileBytes = off_t{1} << 30;

// What stands at the file's name: its identity, size, modification and
// change time (which no program can set back), or the errno that looking
// it up gave (ENOENT: no file). Equal stamps: the file has not changed.
struct FileStamp {
    int error = ENOENT;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {0, 0};
    timespec changed = {0, 0};
};
bool SameStamp(const FileStamp& a, const FileStamp& b);
// The stamp of name in folder, a link not followed.
FileStamp StampOf(int folder, const char* name);

// Reads name in folder whole: never through a link, never waiting on a FIFO
// or a device, a regular file checked before a byte is read and its size
// bounded before anything is allocated. True with the bytes and the stamp
// of what was read (stamp->error ENOENT and no bytes: there is no file);
// false with why it cannot be read, errno set.
bool ReadRegistryFile(int folder, const char* name, std::string* bytes, FileStamp* stamp,
                      std::string* why);

// The exclusive lock of the registry's changes, on the held device folder:
// every program of the device takes it to re-read, change and replace the
// file, so that none of them writes over another's change. Released when
// the holder ends, or dies.
class RegistryLock {
  public:
    // Waits a bounded time for the lock on folder (-1: no device, no lock).
    explicit RegistryLock(int folder);
    ~RegistryLock();
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;
    // 0, or the errno that kept the lock from being had (EWOULDBLOCK: another
    // program held it all the while).
    int Error() const { return error_; }

  private:
    int folder_ = -1;
    int error_ = 0;
};

} // namespace kv::device
