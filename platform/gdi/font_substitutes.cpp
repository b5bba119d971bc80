#include "platform/gdi/font_substitutes.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace kv::gdi {

namespace {

// Faces whose bold file has the bold only in (some of) its embedded
// bitmaps, its outlines being of the regular weight (fonts-wine's Tahoma
// Bold): made bold from the outlines wherever no bold bitmap is drawn.
const char* const kBoldOnlyInBitmaps[] = {"Tahoma"};

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

// The bitmap of a few letters at a strike of ppem pixels; empty without one.
std::string StrikeSample(FT_Face face, int ppem) {
    std::string sample;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        if (int((face->available_sizes[i].y_ppem + 32) >> 6) != ppem ||
            FT_Select_Size(face, i) != 0)
            continue;
        for (char c : std::string("aeonm")) {
            if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_MONOCHROME) != 0)
                return "";
            const FT_Bitmap& b = face->glyph->bitmap;
            sample += std::to_string(b.width) + "x" + std::to_string(b.rows) + ":";
            for (unsigned row = 0; row < b.rows; ++row)
                sample.append(reinterpret_cast<const char*>(b.buffer + ptrdiff_t(row) * b.pitch),
                              size_t(b.pitch < 0 ? -b.pitch : b.pitch));
        }
        break;
    }
    return sample;
}

// Whether the bold file has a bitmap strike of ppem pixels that is bold: one
// whose letters differ from the regular file's at that size (fonts-wine's
// Tahoma Bold has strikes at 13, 15 and 16 pixels that are the regular's).
bool BoldStrikeAt(const std::string& boldFile, const std::string& regularFile, int ppem) {
    static std::map<std::tuple<std::string, std::string, int>, bool> known;
    auto key = std::make_tuple(boldFile, regularFile, ppem);
    if (auto it = known.find(key); it != known.end())
        return it->second;
    FT_Face bold = nullptr, regular = nullptr;
    bool boldStrike = false;
    if (Library() && FT_New_Face(Library(), boldFile.c_str(), 0, &bold) == 0) {
        std::string boldSample = StrikeSample(bold, ppem);
        std::string regularSample;
        if (!boldSample.empty() && FT_New_Face(Library(), regularFile.c_str(), 0, &regular) == 0)
            regularSample = StrikeSample(regular, ppem);
        boldStrike = !boldSample.empty() && boldSample != regularSample;
        if (regular)
            FT_Done_Face(regular);
        FT_Done_Face(bold);
    }
    return known.emplace(key, boldStrike).first->second;
}

bool Named(FcPattern* pattern, const char* family) {
    FcChar8* name = nullptr;
    return FcPatternGetString(pattern, FC_FAMILY, 0, &name) == FcResultMatch &&
           FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0;
}

// The file fontconfig matches for pattern, at weight.
std::string MatchedFile(FcPattern* pattern, FcConfig* config, int weight) {
    FcPattern* probe = FcPatternDuplicate(pattern);
    FcPatternDel(probe, FC_WEIGHT);
    FcPatternAddInteger(probe, FC_WEIGHT, weight);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, probe, &result);
    FcPatternDestroy(probe);
    std::string path;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match)
        FcPatternDestroy(match);
    return path;
}

// Whether the bold face matched for pattern draws its glyphs at this size
// from an embedded bitmap that is bold (bitmaps allowed, a bold strike of
// exactly that size).
bool DrawnFromBoldBitmap(FcPattern* pattern, FcConfig* config, int weight) {
    double pixels = 0;
    if (FcPatternGetDouble(pattern, FC_PIXEL_SIZE, 0, &pixels) != FcResultMatch)
        return false;
    FcBool bitmaps = FcTrue;
    FcPatternGetBool(pattern, FC_EMBEDDED_BITMAP, 0, &bitmaps);
    if (!bitmaps || std::fabs(pixels - std::round(pixels)) > 0.01)
        return false;
    return BoldStrikeAt(MatchedFile(pattern, config, weight),
                        MatchedFile(pattern, config, FC_WEIGHT_REGULAR), int(std::lround(pixels)));
}

} // namespace

void SubstituteForDevice(FcPattern* pattern, FcConfig* config, bool subpixel) {
    if (subpixel) {
        FcPatternDel(pattern, FC_EMBEDDED_BITMAP);
        FcPatternAddBool(pattern, FC_EMBEDDED_BITMAP, FcFalse);
    }
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    if (weight < FC_WEIGHT_DEMIBOLD)
        return;
    for (const char* family : kBoldOnlyInBitmaps)
        if (Named(pattern, family) && !DrawnFromBoldBitmap(pattern, config, weight)) {
            FcPatternDel(pattern, FC_EMBOLDEN);
            FcPatternAddBool(pattern, FC_EMBOLDEN, FcTrue);
        }
}

} // namespace kv::gdi
