// What the platform asks of fontconfig for each face it draws, beyond the
// request: ClearType draws from the outlines, and Tahoma's own face draws
// only where its bitmaps are drawn, a narrower face with a real bold drawing
// its outlines.
#pragma once

#include <fontconfig/fontconfig.h>

namespace kv::gdi {

// pattern is a request of the font map whose fonts config holds; subpixel
// for the ClearType map.
void SubstituteForDevice(FcPattern* pattern, FcConfig* config, bool subpixel);

} // namespace kv::gdi
