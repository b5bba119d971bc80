#include "platform/gdi/font_substitutes.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace kv::gdi {

namespace {

// Faces drawn from another face's outlines wherever no bitmap of their own
// is drawn: fonts-wine's Tahoma has crisp bitmaps from 8 to 16 pixels, but
// its outlines are wider and rounder than the device's Tahoma, and its bold
// outlines (and its bold strikes at 13, 15 and 16 pixels) are of the regular
// weight. DejaVu Sans Condensed is narrow, with a tall x-height, crisp from
// 12 to 24 pixels and a real bold.
struct OutlineStandIn {
    const char* family;
    const char* outlines;
};
const OutlineStandIn kOutlineStandIns[] = {{"Tahoma", "DejaVu Sans Condensed"}};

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

std::string StrikeSampleOf(const std::string& file, int ppem) {
    FT_Face face = nullptr;
    std::string sample;
    if (Library() && FT_New_Face(Library(), file.c_str(), 0, &face) == 0) {
        sample = StrikeSample(face, ppem);
        FT_Done_Face(face);
    }
    return sample;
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

// Whether the face matched for pattern draws its glyphs at this size from
// an embedded bitmap of its weight: bitmaps allowed, a strike of exactly
// that size, and for a bold one a strike that is bold.
bool DrawnFromBitmap(FcPattern* pattern, FcConfig* config, int weight) {
    double pixels = 0;
    if (FcPatternGetDouble(pattern, FC_PIXEL_SIZE, 0, &pixels) != FcResultMatch)
        return false;
    FcBool bitmaps = FcTrue;
    FcPatternGetBool(pattern, FC_EMBEDDED_BITMAP, 0, &bitmaps);
    if (!bitmaps || std::fabs(pixels - std::round(pixels)) > 0.01)
        return false;
    int ppem = int(std::lround(pixels));
    std::string file = MatchedFile(pattern, config, weight);
    if (weight >= FC_WEIGHT_DEMIBOLD)
        return BoldStrikeAt(file, MatchedFile(pattern, config, FC_WEIGHT_REGULAR), ppem);
    return !StrikeSampleOf(file, ppem).empty();
}

} // namespace

void SubstituteForDevice(FcPattern* pattern, FcConfig* config, bool subpixel) {
    if (subpixel) {
        FcPatternDel(pattern, FC_EMBEDDED_BITMAP);
        FcPatternAddBool(pattern, FC_EMBEDDED_BITMAP, FcFalse);
    }
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    for (const OutlineStandIn& standIn : kOutlineStandIns)
        if (Named(pattern, standIn.family) && !DrawnFromBitmap(pattern, config, weight)) {
            FcPatternDel(pattern, FC_FAMILY);
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(standIn.outlines));
        }
}

} // namespace kv::gdi
