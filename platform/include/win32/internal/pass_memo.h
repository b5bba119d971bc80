// What a call found for a device path in the file-state pass that lives
// (file_caches.h), kept for that call's later uses of the same path in the
// pass: a search for an exact path, the icon source of a file, the shell's
// look-up of a file. The pass already looks each file up once; a memo also
// spares the later calls their own work on what it found (mapping the
// path again, copying host paths, converting names). Nothing is kept
// outside a pass, and all is dropped when the outermost pass ends.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win32/internal/file_caches.h"
#include "win32/internal/memory_reserve.h"
#include "win32/types.h"

namespace kv::device {

// Calls drop(owner) when the outermost pass ends or its places are
// forgotten (ForgetKeptFolders).
void AtPassEnd(void (*drop)(void* owner), void* owner);

// Device paths as keys: hashed as bytes, compared as bytes (the character
// traits of char16_t compare one unit at a time).
struct PathHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>()(s); }
};
struct SamePath {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), 2 * a.size()) == 0;
    }
};

// The values live in a deque, which never moves them (a caller holds what
// Keep gave while it keeps more), found through open addressing over a
// power of two slots: a look-up is a hash, a mask and about one probe. The
// paths are kept one after another in one block.
template <class T> class PassMemo {
  public:
    PassMemo() {
        AtPassEnd([](void* self) { static_cast<PassMemo*>(self)->Clear(); }, this);
    }
    PassMemo(const PassMemo&) = delete;
    PassMemo& operator=(const PassMemo&) = delete;

    // What was kept for path in the pass that lives; null when nothing was,
    // or no pass lives.
    T* Find(LPCWSTR path) { return Find(std::u16string_view(path)); }
    T* Find(std::u16string_view path) {
        if (CurrentFileStatePass() == 0 || kept_.empty())
            return nullptr;
        Entry* found = slots_[Locate(path, PathHash()(path))].entry;
        return found ? &found->value : nullptr;
    }
    // Keeps value for path while the pass lives (in place of what was kept
    // for it), and gives where it is kept; null outside a pass, or without
    // memory for it (the next call then works it out again; value is then
    // left as it was).
    T* Keep(LPCWSTR path, const T& value) {
        T copy(value);
        return Keep(path, std::move(copy));
    }
    T* Keep(LPCWSTR path, T&& value) {
        if (CurrentFileStatePass() == 0)
            return nullptr;
        std::u16string_view key(path);
        T* kept = nullptr;
        kv::crt::Grown(2 * key.size() + sizeof(Entry) + 2 * sizeof(Slot) + 64, [&] {
            if (2 * (kept_.size() + 1) > slots_.size())
                Grow();
            size_t hash = PathHash()(key);
            Slot& slot = slots_[Locate(key, hash)];
            if (!slot.entry) {
                size_t at = paths_.size();
                paths_.append(key);
                try {
                    kept_.emplace_back(at, key.size(), std::move(value));
                } catch (...) {
                    paths_.resize(at);
                    throw;
                }
                slot = {hash, &kept_.back()};
            } else {
                slot.entry->value = std::move(value);
            }
            kept = &slot.entry->value;
        });
        return kept;
    }

  private:
    struct Entry {
        size_t at, length; // of its path in paths_
        T value;
    };
    struct Slot {
        size_t hash = 0;
        Entry* entry = nullptr; // null: free
    };

    // The slot of path: where it is kept, or the free one where it would be.
    size_t Locate(std::u16string_view path, size_t hash) const {
        size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (!slot.entry ||
                (slot.hash == hash &&
                 SamePath()(std::u16string_view(paths_).substr(slot.entry->at, slot.entry->length),
                            path)))
                return at;
        }
    }
    void Grow() {
        std::vector<Slot> slots(slots_.empty() ? 64 : 2 * slots_.size());
        size_t mask = slots.size() - 1;
        for (const Slot& slot : slots_) {
            if (!slot.entry)
                continue;
            size_t at = slot.hash & mask;
            while (slots[at].entry)
                at = (at + 1) & mask;
            slots[at] = slot;
        }
        slots_.swap(slots);
    }
    void Clear() {
        kept_.clear();
        slots_.clear();
        paths_.clear();
        if (paths_.capacity() > kPathUnitsKept)
            std::u16string().swap(paths_);
    }

    // The paths' block is kept from pass to pass up to this many units.
    static constexpr size_t kPathUnitsKept = 16384;
    std::u16string paths_;
    std::deque<Entry> kept_;
    std::vector<Slot> slots_; // at most half taken
};

} // namespace kv::device
