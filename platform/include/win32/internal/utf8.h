// UTF-8 <-> UTF-16 at the host boundary (host file names, Pango, SDL text,
// the driver's scripts, shortcut files, .reg files), with one rule for bad
// input everywhere: UTF-8 is well-formed only in its shortest form, without
// encoded surrogates and at most U+10FFFF; each maximal ill-formed piece
// reads as one U+FFFD. A UTF-16 unit that is half of no pair writes as
// U+FFFD. Callers that must refuse bad input ask IsUtf8 or DecodeUtf8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "win32/types.h"

namespace kv {

// The code point that starts bytes (never empty) in *code and the bytes it
// takes in *length. False when it is ill-formed: *code is then U+FFFD and
// *length the bytes of the maximal ill-formed piece (at least 1).
bool DecodeUtf8(std::string_view bytes, char32_t* code, size_t* length);
// The code point at text[*i], a surrogate pair joined; *i moves past it. A
// lone surrogate comes back as itself.
char32_t DecodeUtf16(std::u16string_view text, size_t* i);
// Appends code in UTF-8 or UTF-16; a surrogate code appends U+FFFD.
void AppendUtf8(std::string& out, char32_t code);
void AppendUtf16(std::u16string& out, char32_t code);

// True when every byte belongs to a well-formed sequence.
bool IsUtf8(std::string_view bytes);
std::u16string FromUtf8(std::string_view bytes);
std::string ToUtf8(std::u16string_view text);
// A terminated string; null gives "".
std::string ToUtf8(LPCWSTR text);

} // namespace kv
