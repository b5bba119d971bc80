// What the platform asks of fontconfig for each face it draws, beyond the
// request: ClearType draws from the outlines, and a bold that a face keeps
// only in its bitmaps is made from its outlines where they are drawn.
#pragma once

#include <fontconfig/fontconfig.h>

namespace kv::gdi {

// pattern is a request of the font map whose fonts config holds; subpixel
// for the ClearType map.
void SubstituteForDevice(FcPattern* pattern, FcConfig* config, bool subpixel);

} // namespace kv::gdi
