// The plain Cairo and Pango peer of the drawing benchmarks: a font map and
// context set up as any Cairo program on this machine would (fontconfig
// with the folder of the Tahoma face, grey antialiasing, slight hinting),
// owned by the peer and shared with nothing of ours.
#pragma once

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace kv::bench {

inline PangoContext* PeerPangoContext() {
    static PangoContext* context = [] {
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        FcConfig* config = FcInitLoadConfigAndFonts();
        FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>("/usr/share/wine/fonts"));
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        FcConfigDestroy(config);
        PangoContext* c = pango_font_map_create_context(map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        return c;
    }();
    return context;
}

// A layout of text in Tahoma at a pixel size (the caller unrefs it).
inline PangoLayout* PeerLayout(const char* text, double pixels) {
    PangoLayout* layout = pango_layout_new(PeerPangoContext());
    PangoFontDescription* font = pango_font_description_from_string("Tahoma");
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text, -1);
    return layout;
}

} // namespace kv::bench
