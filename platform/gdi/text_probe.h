// What a text would be drawn with: for tests of font resolution.
#pragma once

#include <string>
#include <vector>

#include "win32/gdi.h"

namespace kv::gdi {

// Glyphs of the text that no font of the fallback chain has (drawn as boxes).
int UnknownGlyphCount(HFONT font, const WCHAR* text, int count);

struct ResolvedFace {
    std::string family;
    std::string file;
};
// The face of each run of the text's first line.
std::vector<ResolvedFace> ResolvedFaces(HFONT font, const WCHAR* text, int count);

} // namespace kv::gdi
