// LVM_SORTITEMS: a stable merge sort that only ever asks whether an earlier
// row may stay before a later one, so a comparison answering -1 for equal
// keys keeps them in their order in either direction.
#include <numeric>
#include <vector>

#include "platform/controls/listview.h"

namespace kv::controls {

namespace {

struct SortRun {
    const std::vector<LPARAM>* params;
    PFNLVCOMPARE compare;
    LPARAM param;
    bool Before(int later, int earlier) const {
        // The later row moves in front only when the comparison says so.
        return compare((*params)[earlier], (*params)[later], param) > 0;
    }
};

void MergeSort(const SortRun& run, std::vector<int>& order, std::vector<int>& scratch, size_t lo,
               size_t hi) {
    if (hi - lo < 2) {
        return;
    }
    size_t mid = lo + (hi - lo) / 2;
    MergeSort(run, order, scratch, lo, mid);
    MergeSort(run, order, scratch, mid, hi);
    if (!run.Before(order[mid], order[mid - 1])) {
        return; // the two halves are already in order
    }
    size_t i = lo;
    size_t j = mid;
    size_t k = lo;
    while (i < mid && j < hi) {
        if (run.Before(order[j], order[i])) {
            scratch[k++] = order[j++];
        } else {
            scratch[k++] = order[i++];
        }
    }
    while (i < mid) {
        scratch[k++] = order[i++];
    }
    while (j < hi) {
        scratch[k++] = order[j++];
    }
    for (size_t n = lo; n < hi; ++n) {
        order[n] = scratch[n];
    }
}

} // namespace

void SortItems(ListView& lv, PFNLVCOMPARE compare, LPARAM param) {
    if (!compare || lv.items.size() < 2) {
        return;
    }
    // The comparison may call back into the list; it works on a copy of the
    // row data and the rows are only reordered if they are still the same.
    std::vector<LPARAM> params;
    params.reserve(lv.items.size());
    for (const ListItem& item : lv.items) {
        params.push_back(item.param);
    }
    std::vector<int> order(params.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> scratch(params.size());
    unsigned generation = lv.generation;
    SortRun run{&params, compare, param};
    MergeSort(run, order, scratch, 0, order.size());
    if (lv.destroyed || generation != lv.generation || lv.items.size() != params.size()) {
        return;
    }
    std::vector<ListItem> sorted;
    sorted.reserve(lv.items.size());
    for (int index : order) {
        sorted.push_back(std::move(lv.items[static_cast<size_t>(index)]));
    }
    lv.items.swap(sorted);
    ++lv.generation;
    Repaint(lv);
}

} // namespace kv::controls
