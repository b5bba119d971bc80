/*
 * Decodes a little-endian button table in two steps: the announced count is checked against the
 * bytes present, then each button is read without further checks into a local layout that replaces
 * the caller's only on success.
 */
#include "platform/shell/menu_bar_resource.h"

namespace kv::shell {

namespace {

constexpr size_t kHeaderBytes = 4;
constexpr size_t kButtonWords = 7;
constexpr size_t kButtonBytes = kButtonWords * 2;

uint16_t WordAt(std::span<const uint8_t> bytes, size_t offset) {
    return uint16_t(bytes[offset] | (bytes[offset + 1] << 8));
}

} // namespace

bool ParseMenuBarResource(std::span<const uint8_t> bytes, MenuBarLayout* out) {
    if (!out || bytes.size() < kHeaderBytes)
        return false;
    size_t count = WordAt(bytes, 2);
    // Only whole buttons count: 32 bytes leave 28 after the header, so a count of 2 passes and 3
    // fails.
    if (count > (bytes.size() - kHeaderBytes) / kButtonBytes)
        return false;
    MenuBarLayout layout;
    layout.menuId = WordAt(bytes, 0);
    layout.buttons.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        size_t at = kHeaderBytes + i * kButtonBytes;
        MenuBarButtonSpec b;
        b.image = WordAt(bytes, at);
        b.command = WordAt(bytes, at + 2);
        b.state = WordAt(bytes, at + 4);
        b.style = WordAt(bytes, at + 6);
        b.stringId = WordAt(bytes, at + 8);
        // at + 10 is always 0.
        b.submenu = WordAt(bytes, at + 12);
        layout.buttons.push_back(b);
    }
    *out = std::move(layout);
    return true;
}

} // namespace kv::shell
