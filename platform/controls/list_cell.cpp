// List view cells of compact texts.
#include "platform/controls/list_cell.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace kv::controls {

// Gives long texts a heap block that the cell alone owns and frees. Copies are built in a
// temporary cell and then moved in, so a failed allocation leaves the assigned cell as it was.
void ListCell::SetLong(std::u16string_view text) {
    size_t n = text.size() < kMaxUnits ? text.size() : kMaxUnits;
    auto* block = static_cast<char16_t*>(std::malloc(n * sizeof(char16_t)));
    if (block == nullptr)
        throw std::bad_alloc(); // as the std::u16string it replaces
    std::memcpy(block, text.data(), n * sizeof(char16_t));
    // The address is copied bytewise because units_ is aligned for char16_t, not for a pointer.
    std::memcpy(units_, &block, sizeof block);
    flags_ = kHeap;
    length_ = static_cast<unsigned char>(n);
}

void ListCell::FreeHeap() {
    std::free(const_cast<char16_t*>(Units()));
}

ListCell::ListCell(const ListCell& other) : ListCell() {
    if (!other.Callback())
        *this = ListCell(other.View());
}

ListCell& ListCell::operator=(const ListCell& other) {
    if (this != &other)
        *this = ListCell(other);
    return *this;
}

} // namespace kv::controls
