// The Unix sockets through which the programs of one device meet
// (win32/internal/program_messages.h): their names, listening on a name,
// connecting to a peer of the same user, and the records they carry.
// Internal to platform/win.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/internal/program_messages.h"
#include "win32/types.h"

namespace kv::win {

// "korvane/DEV-INO/" of the mounted device folder; "" without a device (or
// when the folder cannot be looked at): then nothing is shared.
std::string DevicePrefix();
// 64-bit hashes of a class name (ASCII upper case) and of a title.
uint64_t ClassHash(const std::u16string& className);
uint64_t TitleHash(const std::u16string& title);
std::string WindowName(long pid, uintptr_t handle, uint64_t classHash, uint64_t titleHash);
std::string ClaimName(uint64_t classHash);

// A live window's name of another program, as parsed from its listing.
struct ListedWindow {
    std::string name;
    long pid = 0;
    uintptr_t handle = 0;
    uint64_t classHash = 0, titleHash = 0;
};
// Every window listening on the device (this process's own included).
std::vector<ListedWindow> ListedWindows();
// The windows of the device whose names start with prefix in a listing of
// /proc/net/unix, each once, at most 4,096.
std::vector<ListedWindow> ParseListing(const std::string& listing, const std::string& prefix);

// A non-blocking socket listening on name; -1 with errno (EADDRINUSE: a
// live process holds it).
int ListenOn(const std::string& name);
// A non-blocking connection to name whose listener is of this user or
// root (and process pid, unless 0); -1 with errno otherwise (EPERM: a
// stranger, whose uid is then in *strangerUid when given). *peerPid is the
// listener's process.
int ConnectToPeer(const std::string& name, long pid, long* peerPid = nullptr,
                  unsigned* strangerUid = nullptr);
// Whether the process at the other end of a connection may be heard.
bool PeerAllowed(int fd, long* pid, unsigned* uid);
// Sends one record without waiting; false when it cannot go now.
bool SendRecord(int fd, const ProgramMessage& m);
// Reads one packet: 1 a record, 0 nothing waits, -1 the connection ended,
// 2 a packet that is no record (dropped).
int ReceiveRecord(int fd, ProgramMessage* m);

// Things said once per process on stderr, each the first time it happens.
enum class Said { Stranger, NotARecord, MayNotCross, NotOurWindow, ClaimUnverified, Count };
void SayOnce(Said what, const std::string& text);

} // namespace kv::win
