// Headroom of address space for the libraries underneath. The operations
// that grow with the data (surfaces, images, GDI records, list rows, loaded
// and listed blocks) ask before they allocate and fail by themselves while
// some tens of megabytes are still free, so that the small needs of fonts
// and text layout (also on their own threads) still find room.
#pragma once

#include <cstddef>
#include <new>

namespace kv::crt {

// Whether an operation that grows with the data may allocate about bytes
// now. Checked by a probe once per megabyte asked for.
bool RoomToGrow(size_t bytes);
// Such an allocation failed: the next question probes again.
void NoteOutOfMemory();
// The seam of tests: while refused, every question answers no, as when the
// address space has run out.
void RefuseGrowth(bool refused);
// The seam of tests that fail one step at a time: the nth question from now
// (1 the next one) answers no, once, as when just that allocation could not
// be had; 0 forgets it. GrowthQuestions counts the questions asked so far, so
// that a test can fail each step of an operation in turn.
void RefuseGrowthAt(unsigned long nth);
unsigned long GrowthQuestions();

// Runs a step of such an operation that may grow a container by about
// bytes; false when the memory for it could not be had (the step then failed
// and, for the standard containers' single insertions, changed nothing).
template <class Step> bool Grown(size_t bytes, Step step) {
    if (!RoomToGrow(bytes))
        return false;
    try {
        step();
        return true;
    } catch (const std::bad_alloc&) {
        NoteOutOfMemory();
        return false;
    }
}

} // namespace kv::crt
