// LVM_SORTITEMS: a stable natural merge sort that only ever asks whether an
// earlier row may stay before a later one, so a comparison answering -1 for
// equal keys keeps them in their order in either direction. The sort works on
// (param, row) pairs: it takes the runs already in order (reversing those in
// strictly the opposite order) until one is short, sorts the rows from there
// by halves, merges neighbouring runs back and forth between two arrays until
// one is left, and then moves each row once into its place. Rows already in
// order cost one pass, and so do rows in the opposite order; two runs merge
// in a pass over the rows that must move; rows out of order cost what a merge
// sort by halves costs, and a few comparisons more.
#include <algorithm>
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

// The end of the leading stretch of [lo, hi) for which holds(i) is true
// (true for a stretch, then false): doubling steps from lo, then halving,
// so a short stretch costs few comparisons.
template <class Holds> size_t StretchEnd(size_t lo, size_t hi, Holds holds) {
    size_t known = lo; // holds for [lo, known)
    size_t limit = hi; // fails at limit, when below hi
    for (size_t step = 1; known < hi; step *= 2) {
        size_t at = std::min(known + step - 1, hi - 1);
        if (!holds(at)) {
            limit = at;
            break;
        }
        known = at + 1;
    }
    while (known < limit) {
        size_t mid = known + (limit - known) / 2;
        if (holds(mid)) {
            known = mid + 1;
        } else {
            limit = mid;
        }
    }
    return known;
}

// Merges from[i, mid) with from[j, jEnd) row by row into to from k on, then
// puts the earlier run's rest and from[j, hi) after them.
void MergeRowByRow(const SortRun& run, const SortEntry* from, SortEntry* to, size_t i, size_t mid,
                   size_t j, size_t jEnd, size_t hi, size_t k) {
    while (i < mid && j < jEnd) {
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

// Merges the sorted runs [lo, mid) and [mid, hi) of from into to.
void Merge(const SortRun& run, const SortEntry* from, SortEntry* to, size_t lo, size_t mid,
           size_t hi) {
    // The later run's rows that go before the earlier run's last; the rest
    // of it follows the earlier run as it is.
    size_t moving =
        StretchEnd(mid, hi, [&](size_t j) { return run.Before(from[j], from[mid - 1]); });
    if (moving == mid) {
        std::memcpy(to + lo, from + lo, (hi - lo) * sizeof(SortEntry));
        return;
    }
    // The earlier run's rows that stay before the later run's first.
    size_t i = StretchEnd(lo, mid, [&](size_t k) { return !run.Before(from[mid], from[k]); });
    std::memcpy(to + lo, from + lo, (i - lo) * sizeof(SortEntry));
    size_t j = mid;
    size_t k = i;
    if (i < mid) {
        // The later run's rows that go before the first of the earlier that
        // moves, and that row after them.
        j = StretchEnd(mid, moving, [&](size_t m) { return run.Before(from[m], from[i]); });
        std::memcpy(to + k, from + mid, (j - mid) * sizeof(SortEntry));
        k += j - mid;
        to[k++] = from[i++];
    }
    MergeRowByRow(run, from, to, i, mid, j, moving, hi, k);
}

// Merges the sorted halves [lo, mid) and [mid, hi) of from into to, row by
// row: rows out of order gain nothing from a search of the stretches.
void MergeHalves(const SortRun& run, const SortEntry* from, SortEntry* to, size_t lo, size_t mid,
                 size_t hi) {
    if (!run.Before(from[mid], from[mid - 1])) {
        // The two halves are already in order.
        std::memcpy(to + lo, from + lo, (hi - lo) * sizeof(SortEntry));
        return;
    }
    MergeRowByRow(run, from, to, lo, mid, mid, hi, hi, lo);
}

// Ranges up to this many rows are sorted by insertion, and a run shorter
// than it ends the search for runs.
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
    MergeHalves(run, other, sorted, lo, mid, hi);
}

// The end of the run in order that starts at lo; a run in strictly the
// opposite order (no two keys equal) is reversed whole.
size_t RunFrom(const SortRun& run, SortEntry* entries, size_t lo, size_t count) {
    size_t end = lo + 1;
    if (end < count && run.Before(entries[end], entries[lo])) {
        for (++end; end < count && run.Before(entries[end], entries[end - 1]); ++end) {
        }
        std::reverse(entries + lo, entries + end);
    } else if (end < count) {
        for (++end; end < count && !run.Before(entries[end], entries[end - 1]); ++end) {
        }
    }
    return end;
}

// Sorts order, with other as the second array; returns the one that holds
// the result. The runs already in order are taken as they are until one is
// short; the rows from there are sorted by halves as one run, since on rows
// out of order the search costs a comparison per row and saves none.
SortEntry* NaturalMergeSort(const SortRun& run, SortEntry* order, SortEntry* other, size_t count) {
    std::vector<size_t> starts;
    for (size_t at = 0; at < count;) {
        starts.push_back(at);
        size_t end = RunFrom(run, order, at, count);
        if (end - at < kInsertionRange && end < count) {
            std::memcpy(other + at, order + at, (count - at) * sizeof(SortEntry));
            MergeSort(run, order, other, at, count);
            break;
        }
        at = end;
    }
    SortEntry* from = order;
    SortEntry* to = other;
    while (starts.size() > 1) {
        std::vector<size_t> merged;
        for (size_t r = 0; r < starts.size(); r += 2) {
            size_t lo = starts[r];
            size_t hi = r + 2 < starts.size() ? starts[r + 2] : count;
            if (r + 1 < starts.size()) {
                Merge(run, from, to, lo, starts[r + 1], hi);
            } else {
                std::memcpy(to + lo, from + lo, (hi - lo) * sizeof(SortEntry));
            }
            merged.push_back(lo);
        }
        starts.swap(merged);
        std::swap(from, to);
    }
    return from;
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
    // The entries and their second array in one block, which the heap keeps
    // for the next sort of as many rows.
    size_t count = lv.items.size();
    auto entries = std::make_unique_for_overwrite<SortEntry[]>(2 * count);
    SortEntry* order = entries.get();
    for (size_t i = 0; i < count; ++i) {
        order[i] = {lv.items[i].param, i};
    }
    unsigned generation = lv.generation;
    SortRun run{compare, param};
    SortEntry* sorted = NaturalMergeSort(run, order, order + count, count);
    if (lv.destroyed || generation != lv.generation || lv.items.size() != count) {
        return;
    }
    Reorder(lv.items, sorted);
    ++lv.generation;
    Repaint(lv);
}

} // namespace kv::controls
