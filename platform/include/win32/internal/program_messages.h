// What the programs of one device say to each other. Every program with a
// top-level window listens on a Unix socket (SOCK_SEQPACKET, abstract
// namespace) per window, named after the device folder's identity:
//
//   korvane/DEV-INO/w/PID-HANDLE/CLASS/TITLE   one live top-level window
//   korvane/DEV-INO/claim/CLASS                the one holder of a class
//
// DEV and INO are the device folder's st_dev and st_ino, PID decimal,
// HANDLE hex, CLASS and TITLE 16 hex digits of a hash of the class name
// (ASCII upper case) and of the title. Binding the claim name is the claim:
// the kernel makes it atomic and lets it go when the holder dies.
//
// A connection carries ProgramMessage records, one per packet. Only a peer
// of the same user (or root) is heard, and only the records below are
// acted on; anything else is dropped.
#pragma once

#include <cstdint>

namespace kv::win {

constexpr uint32_t kProgramMessageMagic = 0x4D50564B; // "KVPM"

enum ProgramMessageKind : uint32_t {
    // A broadcast: message (one that may cross, WM_WININICHANGE) and wParam;
    // number comes back in a kDelivered record once it has been handled.
    kBroadcast = 1,
    // Bring window `message` (the handle; 0 on a claim: the claimed class's
    // window) to the front.
    kFront = 2,
    // The broadcast of that number was handled.
    kDelivered = 3,
};

struct ProgramMessage {
    uint32_t magic = kProgramMessageMagic;
    uint32_t kind = 0;
    uint64_t message = 0;
    uint64_t wParam = 0;
    uint64_t number = 0;
};
static_assert(sizeof(ProgramMessage) == 32);

} // namespace kv::win
