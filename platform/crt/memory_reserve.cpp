#include "win32/internal/memory_reserve.h"

#include <cstdlib>

namespace kv::crt {
namespace {

// What stays free for the libraries: fonts, text layouts and the stacks of
// their threads.
constexpr size_t kHeadroomBytes = 32u << 20;
// Asked for between two probes at most, so the headroom holds in between.
constexpr size_t kProbeEvery = 1u << 20;

size_t askedSinceProbe = 0;
bool growthRefused = false;
unsigned long questions = 0;
unsigned long refusedQuestion = 0; // 0: none

} // namespace

bool RoomToGrow(size_t bytes) {
    ++questions;
    if (growthRefused)
        return false;
    if (questions == refusedQuestion) {
        refusedQuestion = 0;
        return false;
    }
    askedSinceProbe += bytes;
    if (askedSinceProbe < kProbeEvery && bytes < kProbeEvery)
        return true;
    // Address space only: the probe is never written, so never resident.
    void* probe = std::malloc(kHeadroomBytes + (bytes > kProbeEvery ? bytes : kProbeEvery));
    if (probe == nullptr)
        return false; // still at the limit: the next question probes again
    std::free(probe);
    askedSinceProbe = 0;
    return true;
}

void NoteOutOfMemory() {
    askedSinceProbe = kProbeEvery;
}

void RefuseGrowth(bool refused) {
    growthRefused = refused;
}

void RefuseGrowthAt(unsigned long nth) {
    refusedQuestion = nth == 0 ? 0 : questions + nth;
}

unsigned long GrowthQuestions() {
    return questions;
}

} // namespace kv::crt
