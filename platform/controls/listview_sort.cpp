// LVM_SORTITEMS: a stable merge sort that only ever asks whether an earlier
// row may stay before a later one, so a comparison answering -1 for equal
// keys keeps them in their order in either direction. The sort works on
// (param, row) pairs, merging back and forth between two arrays, and then
// moves each row once into its place.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/controls/listview.h"

namespace kv::controls {

namespace {

struct SortEntry {
    LPARAM param;
    size_t row; // the row's index before the sort
};

struct SortRun {
    PFNLVCOMPARE compare;
    LPARAM param;
    bool Before(const SortEntry& later, const SortEntry& earlier) const {
        // The later row moves in front only when the comparison says so.
        return compare(earlier.param, later.param, param) > 0;
    }
};

// Merges the sorted halves [lo, mid) and [mid, hi) of from into to.
void Merge(const SortRun& run, const SortEntry* from, SortEntry* to, size_t lo, size_t mid,
           size_t hi) {
    if (!run.Before(from[mid], from[mid - 1])) {
        // The two halves are already in order.
        std::memcpy(to + lo, from + lo, (hi - lo) * sizeof(SortEntry));
        return;
    }
    size_t i = lo;
    size_t j = mid;
    size_t k = lo;
    while (i < mid && j < hi) {
        if (run.Before(from[j], from[i])) {
            to[k++] = from[j++];
        } else {
            to[k++] = from[i++];
        }
    }
    std::memcpy(to + k, from + i, (mid - i) * sizeof(SortEntry));
    k += mid - i;
    std::memcpy(to + k, from + j, (hi - j) * sizeof(SortEntry));
}

// Ranges up to this many entries are sorted by insertion.
const size_t kInsertionRange = 8;

void InsertionSort(const SortRun& run, SortEntry* entries, size_t lo, size_t hi) {
    for (size_t i = lo + 1; i < hi; ++i) {
        SortEntry later = entries[i];
        size_t j = i;
        for (; j > lo && run.Before(later, entries[j - 1]); --j) {
            entries[j] = entries[j - 1];
        }
        entries[j] = later;
    }
}

// Sorts [lo, hi) into sorted, which holds the same entries as other on
// entry; other's range is used for the halves.
void MergeSort(const SortRun& run, SortEntry* sorted, SortEntry* other, size_t lo, size_t hi) {
    if (hi - lo <= kInsertionRange) {
        InsertionSort(run, sorted, lo, hi);
        return;
    }
    size_t mid = lo + (hi - lo) / 2;
    MergeSort(run, other, sorted, lo, mid);
    MergeSort(run, other, sorted, mid, hi);
    Merge(run, other, sorted, lo, mid, hi);
}

// Puts the row that was at order[k].row at k for every k, moving each row
// once (and one more per cycle of the permutation).
void Reorder(std::vector<ListItem>& items, SortEntry* order) {
    const size_t kPlaced = SIZE_MAX;
    for (size_t k = 0; k < items.size(); ++k) {
        if (order[k].row == k || order[k].row == kPlaced) {
            continue;
        }
        ListItem held = std::move(items[k]);
        size_t at = k;
        for (;;) {
            size_t from = order[at].row;
            order[at].row = kPlaced;
            if (from == k) {
                items[at] = std::move(held);
                break;
            }
            items[at] = std::move(items[from]);
            at = from;
        }
    }
}

} // namespace

void SortItems(ListView& lv, PFNLVCOMPARE compare, LPARAM param) {
    if (!compare || lv.items.size() < 2) {
        return;
    }
    // The comparison may call back into the list; it works on a copy of the
    // row data and the rows are only reordered if they are still the same.
    // The entries and their second copy in one block, which the heap keeps
    // for the next sort of as many rows.
    size_t count = lv.items.size();
    auto entries = std::make_unique_for_overwrite<SortEntry[]>(2 * count);
    SortEntry* order = entries.get();
    SortEntry* other = order + count;
    for (size_t i = 0; i < count; ++i) {
        order[i] = {lv.items[i].param, i};
    }
    std::memcpy(other, order, count * sizeof(SortEntry));
    unsigned generation = lv.generation;
    SortRun run{compare, param};
    MergeSort(run, order, other, 0, count);
    if (lv.destroyed || generation != lv.generation || lv.items.size() != count) {
        return;
    }
    Reorder(lv.items, order);
    ++lv.generation;
    Repaint(lv);
}

} // namespace kv::controls
