// Device shortcut files: one line "NN#command", NN the decimal number of
// characters of the command after '#', the command a target path (quoted
// when it holds blanks) and optional arguments: 22#"\Windows\pword.exe" -n
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kv::image {

struct Shortcut {
    std::u16string target;    // without quotes
    std::u16string arguments; // after the target and its blanks; may be empty
};

// Shortcut files larger than this are not shortcuts.
inline constexpr size_t kMaxShortcutFileBytes = 4096;

// The bytes of a .lnk file: single-byte text (UTF-8, or failing that
// Windows-1252 read as Latin-1), or UTF-16LE with its byte-order mark. The
// command is the NN characters after '#' (fewer when the file ends sooner;
// line ends are not part of it). nullopt when there is no count, no '#', no
// target or an unclosed quote.
std::optional<Shortcut> ParseShortcut(std::span<const uint8_t> bytes);

} // namespace kv::image
