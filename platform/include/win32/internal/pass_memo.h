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
#include <string>
#include <string_view>
#include <unordered_map>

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

template <class T> class PassMemo {
  public:
    PassMemo() {
        AtPassEnd([](void* self) { static_cast<PassMemo*>(self)->kept_.clear(); }, this);
    }
    PassMemo(const PassMemo&) = delete;
    PassMemo& operator=(const PassMemo&) = delete;

    // What was kept for path in the pass that lives; null when nothing was,
    // or no pass lives.
    T* Find(LPCWSTR path) { return Find(std::u16string_view(path)); }
    T* Find(std::u16string_view path) {
        if (CurrentFileStatePass() == 0)
            return nullptr;
        auto found = kept_.find(path);
        return found == kept_.end() ? nullptr : &found->second;
    }
    // Keeps value for path while the pass lives, and gives where it is
    // kept; null outside a pass, or without memory for it (the next call
    // then works it out again).
    T* Keep(LPCWSTR path, T value) {
        if (CurrentFileStatePass() == 0)
            return nullptr;
        std::u16string_view key(path);
        T* kept = nullptr;
        kv::crt::Grown(2 * key.size() + sizeof(T) + 64, [&] {
            kept = &kept_.insert_or_assign(std::u16string(key), std::move(value)).first->second;
        });
        return kept;
    }

  private:
    std::unordered_map<std::u16string, T, PathHash, SamePath> kept_;
};

} // namespace kv::device
