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

void ListCell::Free() {
    if (flags_ & kHeap)
        std::free(const_cast<char16_t*>(Units()));
    flags_ = kCallback;
    length_ = 0;
}

void ListCell::TakeFrom(ListCell& other) {
    std::memcpy(units_, other.units_, sizeof units_);
    length_ = other.length_;
    flags_ = other.flags_;
    other.flags_ = kCallback;
    other.length_ = 0;
}

ListCell::ListCell(const ListCell& other) : ListCell() {
    if (!other.Callback())
        *this = ListCell(other.View());
}

ListCell::ListCell(ListCell&& other) noexcept {
    TakeFrom(other);
}

ListCell& ListCell::operator=(const ListCell& other) {
    if (this != &other)
        *this = ListCell(other);
    return *this;
}

ListCell& ListCell::operator=(ListCell&& other) noexcept {
    if (this != &other) {
        Free();
        TakeFrom(other);
    }
    return *this;
}

ListCell::~ListCell() {
    Free();
}

} // namespace kv::controls
