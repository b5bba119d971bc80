// List view cells of compact texts.
#include "platform/controls/list_cell.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace kv::controls {

ListCell::ListCell(std::u16string_view text) : flags_(0) {
    size_t n = text.size() < kMaxUnits ? text.size() : kMaxUnits;
    char16_t* units = units_;
    if (n > static_cast<size_t>(kInlineUnits)) {
        auto* block = static_cast<char16_t*>(std::malloc(n * sizeof(char16_t)));
        if (block == nullptr)
            throw std::bad_alloc(); // as the std::u16string it replaces
        std::memcpy(units_, &block, sizeof block);
        flags_ = kHeap;
        units = block;
    }
    if (n != 0) // an empty view may have no data
        std::memcpy(units, text.data(), n * sizeof(char16_t));
    length_ = static_cast<unsigned char>(n);
}

const char16_t* ListCell::Units() const {
    if (!(flags_ & kHeap))
        return units_;
    const char16_t* block;
    std::memcpy(&block, units_, sizeof block);
    return block;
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
