// Fonts: LOGFONT records resolved through Pango and fontconfig, their
// metrics, the family enumeration, and a cache of text layouts.
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <list>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/gdi/device_fonts.h"
#include "platform/gdi/font_substitutes.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/text_probe.h"
#include "win32/internal/utf8.h"

namespace kv::gdi {
namespace {

// Folders of faces that fontconfig does not know by default (Debian's
// fonts-wine puts Tahoma there).
const char* const kExtraFontFolders[] = {"/usr/share/wine/fonts"};
const char kDefaultFace[] = "Tahoma";

// A font map on the platform's fonts (SubstituteForDevice says what it asks
// beyond a request); subpixel for ClearType's.
struct FontMapKind {
    PangoFontMap* map;
    bool subpixel;
};

// Pango calls this on a request's pattern before fontconfig matches it, so edits made to the
// pattern here decide which face is chosen and how it is drawn. The config passed on is the map's
// own, so what is found there includes the fonts added to that map.
void Substitute(FcPattern* pattern, gpointer data) {
    auto* kind = static_cast<FontMapKind*>(data);
    SubstituteForDevice(pattern, pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(kind->map)),
                        kind->subpixel);
}

PangoFontMap* NewFontMap(bool subpixel) {
    // The FreeType backend is asked for by name because the PANGO_FC_FONT_MAP casts in this file
    // hold only for a fontconfig-based map. A default map could be of another type on some
    // platforms.
    PangoFontMap* m = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    // Each map gets a configuration of its own, so application fonts added to one are not seen by
    // the other or by the process-wide default. The extra folders are added before the map
    // receives it, so no change notice is needed here.
    FcConfig* config = FcInitLoadConfigAndFonts();
    for (const char* folder : kExtraFontFolders)
        FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder));
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(m), config);
    FcConfigDestroy(config); // the font map holds its own reference
    // Installed before any font is resolved through the map. The kind record is passed without a
    // destroy callback and must stay alive as long as the map, since Substitute reads it on later
    // requests too.
    pango_fc_font_map_set_default_substitute(PANGO_FC_FONT_MAP(m), Substitute,
                                             new FontMapKind{m, subpixel}, nullptr);
    return m;
}

void ForgetAllLayouts(); // the layout cache's, below

// The device's own font files join a font map's fonts once each, read from
// the files the device holds open. Layouts made before are measured anew.
void AddDeviceFonts(PangoFontMap* map, std::set<std::string>* added) {
    bool changed = false;
    FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(map));
    // A path enters the set before its file is tried, so a file fontconfig rejects is not tried
    // again on later calls. The flag is raised only when a file was accepted, which spares the
    // caches when nothing is new.
    for (const DeviceFontFile& file : DeviceFontFiles())
        if (added->insert(file.path).second)
            changed |= FcConfigAppFontAddFile(
                           config, reinterpret_cast<const FcChar8*>(file.path.c_str())) == FcTrue;
    if (changed) {
        // Pango keeps its earlier matches until told that the configuration changed. The layouts
        // must go as well, as they hold fonts chosen without the new files; references returned by
        // Layout before this point are then no longer valid.
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
        ForgetAllLayouts();
    }
}

// Each font map has its own record of added paths, because a file must be added to both
// configurations: one shared set would leave the second map without it.
std::set<std::string>& AddedToFontMap() {
    static std::set<std::string> added;
    return added;
}
std::set<std::string>& AddedToSubpixelFontMap() {
    static std::set<std::string> added;
    return added;
}

PangoFontMap* FontMap() {
    // The initializer works on m and must not call FontMap() again, since entering a static's
    // initialization recursively is undefined. The first use also empties the layout cache if
    // device files were added, which can happen in the middle of a Layout call that missed.
    static PangoFontMap* map = [] {
        PangoFontMap* m = NewFontMap(false);
        AddDeviceFonts(m, &AddedToFontMap());
        return m;
    }();
    return map;
}

PangoFontMap* SubpixelFontMap() {
    static PangoFontMap* map = [] {
        PangoFontMap* m = NewFontMap(true);
        AddDeviceFonts(m, &AddedToSubpixelFontMap());
        return m;
    }();
    return map;
}

PangoContext* ContextFor(cairo_antialias_t antialias) {
    static PangoContext* smooth = nullptr;
    static PangoContext* sharp = nullptr;
    static PangoContext* subpixel = nullptr; // ClearType
    // A reference to one of the three statics, so the creation below fills the right slot and
    // later calls return it at once. The smooth and sharp contexts share one font map and differ
    // only in their font options.
    PangoContext*& context = antialias == CAIRO_ANTIALIAS_NONE       ? sharp
                             : antialias == CAIRO_ANTIALIAS_SUBPIXEL ? subpixel
                                                                     : smooth;
    if (!context) {
        context = pango_font_map_create_context(
            antialias == CAIRO_ANTIALIAS_SUBPIXEL ? SubpixelFontMap() : FontMap());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, antialias);
        if (antialias == CAIRO_ANTIALIAS_SUBPIXEL)
            cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_RGB);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        // Metrics are rounded to whole pixels, so the advances of glyphs fall on the pixel grid.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }
    return context;
}

std::string Utf8(const WCHAR* text, int count) {
    return ToUtf8(std::u16string_view(text, size_t(count)));
}

void CopyFace(WCHAR* out, const std::u16string& face) {
    // One unit is kept for the terminator: with LF_FACESIZE at 32, a 40 unit name is cut to 31.
    size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    face.copy(out, n);
    out[n] = 0;
}

size_t FaceLength(const LOGFONTW& lf) {
    size_t n = 0;
    // Bounded by the array as well as by the terminator, so a name that fills the whole field is
    // not read past its end.
    while (n < LF_FACESIZE && lf.lfFaceName[n])
        ++n;
    return n;
}

// Ascent + descent of a family's face at an em of one pixel.
double CellPerEm(PangoFontDescription* description) {
    PangoFontDescription* probe = pango_font_description_copy(description);
    // Measuring at 100 pixels keeps the effect of whole-pixel rounding near a hundredth of an em.
    // An ascent of 95 and a descent of 25 give 1.2.
    pango_font_description_set_absolute_size(probe, 100.0 * PANGO_SCALE);
    PangoFontMetrics* m =
        pango_context_get_metrics(ContextFor(CAIRO_ANTIALIAS_GRAY), probe, nullptr);
    double cell = (pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) /
                  double(PANGO_SCALE) / 100.0;
    pango_font_metrics_unref(m);
    pango_font_description_free(probe);
    // Describe divides by this, so a face that reports no height gets a plausible ratio instead of
    // zero.
    return cell > 0 ? cell : 1.2;
}

// Turns the LOGFONT into what Pango needs and starts a new identity for the font. It overwrites
// the description without freeing it, so a font described before must go through FreeFontResources
// first, as StockFont does.
void Describe(GdiFont* font) {
    static unsigned serial = 0;
    // A new serial on each call means that layouts cached under the font's earlier description
    // can't be found for the new one.
    font->serial = ++serial;
    const LOGFONTW& lf = font->logFont;
    size_t faceLength = FaceLength(lf);
    std::string face = faceLength ? Utf8(lf.lfFaceName, int(faceLength)) : kDefaultFace;
    if (const char* host = StandInFor(face))
        face = host; // a family built into the device, drawn by its stand-in
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, face.c_str());
    // Zero or less means no preference and becomes normal; other values are held to the range 100
    // to 1000, so 50 becomes 100.
    int weight = lf.lfWeight > 0 ? std::clamp<int>(lf.lfWeight, 100, 1000) : FW_NORMAL;
    pango_font_description_set_weight(d, PangoWeight(weight));
    pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // A negative height is the em itself: -16 gives 16 pixels. A positive one is the cell height,
    // so 24 with a cell of 1.2 per em gives 20; this needs the family, weight and style set above,
    // as CellPerEm measures that face. Zero means 8 points, about 10.67 pixels at 96 dpi.
    double em;
    if (lf.lfHeight < 0)
        em = -double(lf.lfHeight);
    else if (lf.lfHeight > 0)
        em = lf.lfHeight / CellPerEm(d);
    else
        em = ScreenDpi() * 8.0 / 72.0;
    // An absolute size is in device units, so Pango applies no dpi of its own. The floor of one
    // pixel keeps very small heights from reaching a zero size.
    pango_font_description_set_absolute_size(d, std::max(1.0, em) * PANGO_SCALE);
    font->description = d;
    font->antialias = lf.lfQuality == NONANTIALIASED_QUALITY ? CAIRO_ANTIALIAS_NONE
                      : lf.lfQuality == CLEARTYPE_QUALITY    ? CAIRO_ANTIALIAS_SUBPIXEL
                                                             : CAIRO_ANTIALIAS_GRAY;
    font->haveMetrics = false;
}

GdiFont* NewFont(const LOGFONTW& lf, bool stock) {
    auto* font = new GdiFont{};
    font->kind = ObjectKind::Font;
    font->stock = stock;
    font->logFont = lf;
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    font->freeResources = FreeFontResources;
    // Describe runs on the copied record before it is registered, so the font has its description
    // by the time its handle joins the live set.
    Describe(font);
    RegisterObject(font);
    return font;
}

// ---- the layout cache ---------------------------------------------------------------
struct LayoutKey {
    // The serial stands for the font, its description and its antialiasing. A record's address
    // would not do, since a later font can be allocated at the same place.
    unsigned serial;
    int width;
    int height;
    unsigned flags;
    std::u16string text;
};

// A key as a request gives it, looked up without copying its text.
struct LayoutLookup {
    unsigned serial;
    int width;
    int height;
    unsigned flags;
    std::u16string_view text;
};

size_t HashOf(const LayoutLookup& k) {
    size_t h = std::hash<std::u16string_view>()(k.text);
    // Mixes the numbers into the text's hash so that one text in several fonts or widths spreads
    // over the slots. Negative widths and heights wrap as unsigned values, which is well defined;
    // equality is still settled by SameKey.
    h ^= (size_t(k.serial) * 0x9E3779B97F4A7C15ull) + (size_t(k.width) << 8) +
         (size_t(k.height) << 24) + k.flags;
    return h;
}

bool SameKey(const LayoutKey& a, const LayoutLookup& b) {
    return a.serial == b.serial && a.width == b.width && a.height == b.height &&
           a.flags == b.flags && a.text == b.text;
}

// The most recent layouts, in a list from the most recently used and an
// index into it of open addressing (a power of two slots, probed in turn,
// at most a quarter full: a look-up is a hash, a mask and about one probe).
struct LayoutCache {
    static constexpr size_t kCapacity = 1024;
    // Must stay a power of two, because the slot is found with a mask, and above the number of
    // entries, because the probing loops end only at an empty slot.
    static constexpr size_t kSlots = 4 * kCapacity;
    struct Entry {
        LayoutKey key;
        // Kept so that a look-up can reject most mismatches without comparing text, and so that
        // erase can work out an entry's home slot without hashing again.
        size_t hash;
        LaidOutText text;
    };
    using Order = std::list<Entry>;
    Order order; // most recent first
    // The list's end iterator marks an empty slot, so order must be declared before slots.
    // Clearing and splicing leave end() valid; a copied cache would still hold iterators into the
    // first one's list.
    std::vector<Order::iterator> slots = std::vector<Order::iterator>(kSlots, order.end());

    const LaidOutText* find(const LayoutLookup& key) {
        size_t hash = HashOf(key);
        // Probing starts at the hash's home slot, wraps at the end of the table and stops at the
        // first empty slot, which proves the key absent. This holds only while erase leaves no gap
        // inside a chain.
        for (size_t i = hash & (kSlots - 1); slots[i] != order.end(); i = (i + 1) & (kSlots - 1)) {
            if (slots[i]->hash == hash && SameKey(slots[i]->key, key)) {
                // Moves the node to the front without copying it; iterators to list nodes survive
                // a splice, so the slots need no update.
                order.splice(order.begin(), order, slots[i]);
                return &slots[i]->text;
            }
        }
        return nullptr;
    }
    // A layout not held yet.
    const LaidOutText& add(const LayoutLookup& key, const LaidOutText& text) {
        // The caller must have had a miss from find, as duplicates are not looked for. The cache
        // takes over the references held in text and copies the borrowed key text, which need not
        // outlive the call.
        size_t hash = HashOf(key);
        order.push_front(
            Entry{LayoutKey{key.serial, key.width, key.height, key.flags, std::u16string(key.text)},
                  hash, text});
        size_t i = hash & (kSlots - 1);
        while (slots[i] != order.end())
            i = (i + 1) & (kSlots - 1);
        // The slot is filled before any eviction, since erase may shift slots. The evicted entry
        // is the last in the list and so never the one just added: the 1025th layout pushes out
        // the least recently used.
        slots[i] = order.begin();
        if (order.size() > kCapacity)
            erase(std::prev(order.end()));
        return order.front().text;
    }
    void forget(unsigned serial) {
        // A walk over the whole list, since entries are not indexed by font. erase returns the
        // following entry, so the loop never advances from a freed node.
        for (auto it = order.begin(); it != order.end();)
            it = it->key.serial == serial ? erase(it) : std::next(it);
    }
    void forgetAll() {
        for (const Entry& entry : order)
            Free(entry.text);
        // The slots still hold iterators to the destroyed nodes here, so the fill below must
        // follow before anything probes the table.
        order.clear();
        std::fill(slots.begin(), slots.end(), order.end());
    }
    // Removes an entry and its slot; the slots after it that probed past
    // it move back so that no look-up stops short of them.
    Order::iterator erase(Order::iterator it) {
        // Searched by iterator rather than by key, so exactly this entry's slot is found. The
        // entry must be in the table, or the loop would not end.
        size_t i = it->hash & (kSlots - 1);
        while (slots[i] != it)
            i = (i + 1) & (kSlots - 1);
        // Here i is the gap and j scans on from it. Take A (home 5) in slot 5, B (home 5) in 6 and
        // C (home 7) in 7: erasing A moves B to 5 and opens a gap at 6; C stays, as its home lies
        // after the gap; slot 8 is empty, so the scan ends there.
        for (size_t j = i;;) {
            slots[i] = order.end();
            size_t home;
            do {
                j = (j + 1) & (kSlots - 1);
                // The end of the chain: nothing further on can have probed across the gap. Only
                // now are the references dropped and the node erased, as its iterator was needed
                // until its slot was found.
                if (slots[j] == order.end()) {
                    Free(it->text);
                    return order.erase(it);
                }
                home = slots[j]->hash & (kSlots - 1);
                // Stays where it is if its home lies cyclically in (i, j].
            } while (i <= j ? (i < home && home <= j) : (i < home || home <= j));
            slots[i] = slots[j];
            i = j;
        }
    }
    static void Free(const LaidOutText& text) {
        g_object_unref(text.layout);
        if (text.font)
            cairo_scaled_font_destroy(text.font);
    }
};

LayoutCache& Cache() {
    static LayoutCache cache;
    return cache;
}

void ForgetAllLayouts() {
    Cache().forgetAll();
}

// The layout with its measures and the Cairo font of its first run.
LaidOutText Measured(PangoLayout* layout) {
    LaidOutText text;
    // The caller's reference to the layout passes into the result and is dropped by
    // LayoutCache::Free.
    text.layout = layout;
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    text.size = SIZE{w, h};
    pango_layout_get_pixel_extents(layout, &text.ink, &text.logical);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    // An empty text has a line without runs, so the font stays null and Free skips it. Otherwise
    // the scaled font gets its own reference, because Pango returns it without one.
    if (line && line->runs) {
        PangoFont* font = static_cast<PangoGlyphItem*>(line->runs->data)->item->analysis.font;
        if (font && PANGO_IS_CAIRO_FONT(font)) {
            cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
            if (scaled && cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS)
                text.font = cairo_scaled_font_reference(scaled);
        }
    }
    return text;
}

PangoLayout* BuildLayout(const LayoutRequest& q) {
    GdiFont* font = q.font;
    PangoLayout* layout = pango_layout_new(ContextFor(font->antialias));
    pango_layout_set_font_description(layout, font->description);
    PangoAttrList* attributes = pango_attr_list_new();
    std::string text;
    // Removes the markers first and notes the first marked character as an index into the plain
    // text. "Save &As" becomes "Save As" with index 5, and "A&&B" becomes "A&B" with no underline.
    // An '&' that ends the text has nothing to mark and is kept.
    if (q.prefix) {
        std::u16string plain;
        int underlined = -1;
        for (int i = 0; i < q.count; ++i) {
            if (q.text[i] == u'&' && i + 1 < q.count) {
                ++i;
                if (q.text[i] != u'&' && underlined < 0)
                    underlined = int(plain.size());
            }
            plain += q.text[i];
        }
        text = Utf8(plain.data(), int(plain.size()));
        if (underlined >= 0) {
            PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            // Pango's attribute ranges count UTF-8 bytes, not UTF-16 units, so the lengths of the
            // converted prefixes are used. With "é&x" the plain text is "éx" and the index is 1,
            // giving bytes 2 to 3.
            a->start_index = unsigned(Utf8(plain.data(), underlined).size());
            a->end_index = unsigned(Utf8(plain.data(), underlined + 1).size());
            pango_attr_list_insert(attributes, a);
        }
    } else {
        text = Utf8(q.text, q.count);
    }
    // Without explicit indexes these attributes cover the whole text. The list takes ownership of
    // each attribute, and the layout keeps its own reference to the list, so the unref below is
    // enough.
    if (font->logFont.lfUnderline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font->logFont.lfStrikeOut)
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_text(layout, text.data(), int(text.size()));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    // Without wrapping or ellipsizing the width is ignored and the text runs on one line per
    // paragraph. Layout relies on exactly this when it leaves width and alignment out of the key,
    // so a change here needs one there.
    if (q.width >= 0 && (q.wrap || q.ellipsize)) {
        pango_layout_set_width(layout, q.width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        // Wrapped text is cut short only when a height is given; with a negative height it takes
        // all the lines it needs. On a single line the width alone decides where the ellipsis
        // goes.
        if (q.ellipsize && (!q.wrap || q.height >= 0)) {
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            if (q.wrap)
                pango_layout_set_height(layout, q.height * PANGO_SCALE);
        }
        pango_layout_set_alignment(layout, q.align);
    }
    return layout;
}

} // namespace

// One record serves for the whole process and is described again in place when the dpi changes, so
// its handle stays the same. The height is 8 points rounded to pixels: at 96 dpi (768 + 36) / 72
// gives 11, at 120 dpi 13.
GdiFont* StockFont() {
    static GdiFont* font = nullptr;
    static int dpi = 0;
    if (font && dpi != ScreenDpi()) {
        // The screen changed: the stock font follows it.
        FreeFontResources(font);
        font->logFont.lfHeight = -((8 * ScreenDpi() + 36) / 72);
        Describe(font);
        dpi = ScreenDpi();
    }
    if (!font) {
        dpi = ScreenDpi();
        LOGFONTW lf{};
        lf.lfHeight = -((8 * dpi + 36) / 72);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        CopyFace(lf.lfFaceName, u"Tahoma");
        font = NewFont(lf, true);
    }
    return font;
}

void FreeFontResources(GdiFont* font) {
    // Must run while the font still has the serial its layouts were cached under; Describe would
    // replace it. Clearing the pointer afterwards makes a repeated call harmless.
    Cache().forget(font->serial);
    if (font->description)
        pango_font_description_free(font->description);
    font->description = nullptr;
}

GdiFont* DcFont(GdiDc* dc) {
    // Called even when the context has a font, because that font may be the stock record itself,
    // which would otherwise keep the size for an earlier dpi.
    GdiFont* stock = StockFont(); // brought to the screen's dpi
    return dc->font ? dc->font : stock;
}

// Looks the request up and builds, measures and stores it on a miss. The result can be evicted by
// a later call, and FontMetrics also calls this for a font it has not measured, so copy what is
// needed before calling either.
const LaidOutText& Layout(const LayoutRequest& q) {
    // Values that BuildLayout would ignore are normalized, so requests that differ only in them
    // share an entry. Plain text asked for at widths 100 and 200 gets -1 both times.
    int width = q.wrap || q.ellipsize ? q.width : -1;
    // Three bits hold the options and the alignment begins at bit 4, so the two can't overlap:
    // wrapped, centred text gives 1 + 16 = 17.
    unsigned flags = (q.wrap ? 1u : 0u) | (q.ellipsize ? 2u : 0u) | (q.prefix ? 4u : 0u) |
                     (width >= 0 ? unsigned(q.align) << 4 : 0u);
    int height = q.wrap && q.ellipsize ? q.height : -1;
    LayoutLookup lookup{q.font->serial, width, height, flags,
                        std::u16string_view(q.text, size_t(q.count))};
    LayoutCache& cache = Cache();
    if (const LaidOutText* hit = cache.find(lookup))
        return *hit;
    return cache.add(lookup, Measured(BuildLayout(q)));
}

// Measured once and kept in the font record until Describe clears haveMetrics. The reference is
// into that record, so it must not be used after the font is freed.
const TEXTMETRICW& FontMetrics(GdiFont* font) {
    if (font->haveMetrics)
        return font->metrics;
    PangoFontMetrics* m =
        pango_context_get_metrics(ContextFor(font->antialias), font->description, nullptr);
    TEXTMETRICW& tm = font->metrics;
    tm = TEXTMETRICW{};
    // Pango units are 1024 to a pixel, and adding half of that rounds to the nearest: 12800 units,
    // or 12.5 pixels, give 13. The height is the sum of the rounded parts, so the three values
    // agree.
    tm.tmAscent = (pango_font_metrics_get_ascent(m) + PANGO_SCALE / 2) / PANGO_SCALE;
    tm.tmDescent = (pango_font_metrics_get_descent(m) + PANGO_SCALE / 2) / PANGO_SCALE;
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The description holds an absolute size, so this is the em in pixels. A cell of 19 over an em
    // of 16 leaves 3 of internal leading, and a cell smaller than the em leaves 0.
    int em = pango_font_description_get_size(font->description) / PANGO_SCALE;
    tm.tmInternalLeading = std::max(0, int(tm.tmHeight) - em);
    tm.tmAveCharWidth =
        (pango_font_metrics_get_approximate_char_width(m) + PANGO_SCALE / 2) / PANGO_SCALE;
    pango_font_metrics_unref(m);
    // The width of a "W" in this font serves as the maximum, raised to the average where that is
    // larger. The layout goes through the cache, so it can evict an older one.
    LayoutRequest widest{font, u"W", 1};
    int w = 0;
    pango_layout_get_pixel_size(Layout(widest).layout, &w, nullptr);
    tm.tmMaxCharWidth = std::max<LONG>(w, tm.tmAveCharWidth);
    // The weight, style flags and character set repeat what the LOGFONT asked for; they are not
    // read from the face that was found.
    tm.tmWeight = font->logFont.lfWeight > 0 ? font->logFont.lfWeight : FW_NORMAL;
    tm.tmItalic = font->logFont.lfItalic;
    tm.tmUnderlined = font->logFont.lfUnderline;
    tm.tmStruckOut = font->logFont.lfStrikeOut;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = ScreenDpi();
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = u'?';
    tm.tmBreakChar = u' ';
    tm.tmPitchAndFamily = 0x06; // variable pitch, TrueType
    tm.tmCharSet = font->logFont.lfCharSet;
    font->haveMetrics = true;
    return tm;
}

// ---- probes for tests -------------------------------------------------------------------
int UnknownGlyphCount(HFONT font, const WCHAR* text, int count) {
    // A dead handle or null text gives -1, which can't be confused with a count of 0, meaning that
    // a glyph was found for every character.
    GdiFont* f = LiveFont(font);
    if (!f || !text)
        return -1;
    return pango_layout_get_unknown_glyphs_count(Layout(LayoutRequest{f, text, count}).layout);
}

std::vector<ResolvedFace> ResolvedFaces(HFONT font, const WCHAR* text, int count) {
    std::vector<ResolvedFace> faces;
    GdiFont* f = LiveFont(font);
    if (!f || !text)
        return faces;
    PangoLayoutLine* line =
        pango_layout_get_line_readonly(Layout(LayoutRequest{f, text, count}).layout, 0);
    // Only the first line is walked, with one entry for each run in order. A text that needs a
    // fallback font has several runs, and one face can appear more than once.
    for (GSList* run = line ? line->runs : nullptr; run; run = run->next) {
        auto* item = static_cast<PangoGlyphItem*>(run->data)->item;
        PangoFontDescription* d = pango_font_describe(item->analysis.font);
        ResolvedFace face;
        face.family = pango_font_description_get_family(d);
        pango_font_description_free(d);
        if (PANGO_IS_FC_FONT(item->analysis.font)) {
            FcChar8* file = nullptr;
            FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(item->analysis.font));
            if (pattern && FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch)
                face.file = reinterpret_cast<const char*>(file);
        }
        faces.push_back(face);
    }
    return faces;
}

} // namespace kv::gdi

using namespace kv::gdi;

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    return font ? NewFont(*font, false) : nullptr;
}

namespace {

// A family the enumeration lists: its name ignoring case, as spelled, and
// (for a named family) one style.
struct FamilyEntry {
    std::u16string folded, face;
    int weight;
    bool italic;
    // The spelling is left out of the order, so "ARIAL" and "Arial" with the same style are one
    // entry, and the set keeps whichever was inserted first.
    bool operator<(const FamilyEntry& o) const {
        return std::tie(folded, weight, italic) < std::tie(o.folded, o.weight, o.italic);
    }
};

FamilyEntry EntryOf(const std::string& name, int fcWeight, int fcSlant) {
    std::u16string face = kv::FromUtf8(name);
    std::u16string folded = face;
    // Folds the ASCII letters only, whatever the locale; other characters are compared as they
    // stand.
    for (char16_t& c : folded)
        c = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    // Fontconfig has its own weight scale, so its regular 80 becomes 400 and its bold 200 becomes
    // 700. Oblique faces count as italic.
    return FamilyEntry{folded, face, int(FcWeightToOpenType(fcWeight)), fcSlant != FC_SLANT_ROMAN};
}

// The styles of the fonts of set whose family is host, listed as face.
void AddStyles(FcFontSet* set, const char* host, const std::string& face,
               std::set<FamilyEntry>* entries) {
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* name = nullptr;
        bool ofFamily = false;
        // A font can carry several family names, such as localized ones, so all of them are tried
        // before it is passed over.
        for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch;
             ++k)
            ofFamily |= FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(host)) == 0;
        if (!ofFamily)
            continue;
        // These values stand when the pattern has no plain integer for the property, so such a
        // font is listed as regular and upright.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
        entries->insert(EntryOf(face, weight, slant));
    }
}

} // namespace

int EnumFontFamiliesW(HDC, LPCWSTR family, FONTENUMPROCW proc, LPARAM param) {
    if (!proc)
        return 0;
    // Takes in device files that appeared since the maps were made, so that the fonts measured
    // below can resolve to them.
    AddDeviceFonts(FontMap(), &AddedToFontMap());
    AddDeviceFonts(SubpixelFontMap(), &AddedToSubpixelFontMap());
    std::string wanted =
        family ? Utf8(family, int(std::char_traits<char16_t>::length(family))) : "";
    auto asked = [&](const std::string& name) {
        return !family || strcasecmp(name.c_str(), wanted.c_str()) == 0;
    };

    // The device's families only: those built in and those of its own font
    // files, each once, sorted ignoring case (a name differing only in case
    // is the same family), so that the order is the same on every run and a
    // name comes before the longer names it begins. A named family lists
    // its own styles under the name asked.
    std::set<FamilyEntry> entries;
    FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(FontMap()));
    for (const BuiltInFamily& builtIn : BuiltInFamilies()) {
        if (!asked(builtIn.device))
            continue;
        if (!family) {
            entries.insert(EntryOf(builtIn.device, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN));
            continue;
        }
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(builtIn.host));
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr);
        FcFontSet* set = FcFontList(config, pattern, objects);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        AddStyles(set, builtIn.host, builtIn.device, &entries);
        if (set)
            FcFontSetDestroy(set);
    }
    for (const DeviceFontFile& file : DeviceFontFiles()) {
        // The file's faces are read only for a named family, where their styles matter. Without a
        // name each family gets a single regular entry, which the names in the record are enough
        // for.
        FcFontSet* set = family ? FcFontSetCreate() : nullptr;
        if (set)
            FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(file.path.c_str()), -1, nullptr,
                               nullptr, set);
        for (const std::string& name : file.families) {
            if (!asked(name))
                continue;
            if (!family)
                entries.insert(EntryOf(name, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN));
            else
                AddStyles(set, name.c_str(), name, &entries);
        }
        if (set)
            FcFontSetDestroy(set);
    }

    // Stays 1 when no family matches and the callback is never called; otherwise it is the
    // callback's last return value, and 0 ends the enumeration early.
    int result = 1;
    for (const FamilyEntry& e : entries) {
        LOGFONTW lf{};
        CopyFace(lf.lfFaceName, e.face);
        lf.lfWeight = e.weight;
        lf.lfItalic = e.italic;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfOutPrecision = 3; // OUT_STROKE_PRECIS
        lf.lfClipPrecision = 2;
        lf.lfQuality = DEFAULT_QUALITY;
        lf.lfPitchAndFamily = 0x02; // variable pitch
        lf.lfHeight = -((8 * ScreenDpi() + 36) / 72);
        // A temporary font at the stock size supplies the measures. They are copied by value,
        // because the record that holds them may go with DeleteObject, and the font is deleted
        // before the callback runs, so stopping early leaves nothing behind.
        GdiFont* probe = NewFont(lf, false);
        TEXTMETRICW tm = FontMetrics(probe);
        // The callback gets the positive cell height in place of the negative em used to make the
        // font, so the LOGFONT agrees with the metrics passed beside it.
        lf.lfHeight = tm.tmHeight;
        lf.lfWidth = tm.tmAveCharWidth;
        DeleteObject(probe);
        result = proc(&lf, &tm, TRUETYPE_FONTTYPE, param);
        if (!result)
            break;
    }
    return result;
}

// Fontconfig and SDL (with the D-Bus connection it opens) keep caches for the
// life of the process in memory that leak checkers cannot trace; under the
// sanitizers they are not reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libSDL2\n"
           "leak:libdbus-1.so\n";
}
