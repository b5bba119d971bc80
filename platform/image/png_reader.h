// PNG pictures (the coding of large icon images), decoded by libpng.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "win32/internal/pixmap.h"

namespace kv::image {

// Whether bytes start with the PNG signature.
bool IsPng(std::span<const uint8_t> bytes);
// Straight-alpha pixels of a PNG, exactly as stored (8 bits a channel);
// nullopt when it is malformed or larger than the decoders accept.
std::optional<Pixmap> DecodePng(std::span<const uint8_t> bytes);

} // namespace kv::image
