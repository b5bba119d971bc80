// The records behind GDI handles, and the helpers the drawing files share.
// Every handle is the address of its record; a handle is valid while its
// record is in the live set.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <vector>

#include "win32/gdi.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/memory_reserve.h"
#include "win32/internal/pixmap.h"
#include "win32/window.h"

namespace kv::gdi {

// A container step of about one small record.
template <class Step> bool Grown(Step step) {
    return kv::crt::Grown(256, step);
}

enum class ObjectKind { Bitmap, Brush, Pen, Font };

struct GdiObject {
    ObjectKind kind;
    bool stock = false;         // never deleted
    int selections = 0;         // device contexts that hold it
    bool deletePending = false; // deleted while selected: freed when released
};

// Every bitmap is an ARGB32 Cairo surface; a monochrome one holds only
// opaque black and opaque white.
struct GdiBitmap : GdiObject {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    cairo_surface_t* surface = nullptr;
};

struct GdiBrush : GdiObject {
    COLORREF color = 0;
    bool hollow = false;
};

struct GdiPen : GdiObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct GdiFont : GdiObject {
    LOGFONTW logFont{};
    unsigned serial = 0; // never reused; keys the layout cache
    PangoFontDescription* description = nullptr;
    // Frees what fonts.cpp made for the font (its description, cached
    // layouts) when the object goes.
    void (*freeResources)(GdiFont* font) = nullptr;
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_GRAY;
    bool haveMetrics = false;
    TEXTMETRICW metrics{};
};

enum class DcKind { Memory, Window, Screen };

// Texts drawn one after another keep the context's state between them (its
// origin, source colour and font), as one drawing: open from the first text
// to the next drawing of another kind.
struct TextRun {
    bool open = false;
    bool clipped = false; // the present text set a clip of its own
    bool kept = false;    // the present text keeps the pixels just outside its clip
    COLORREF color = 0;
    cairo_scaled_font_t* font = nullptr; // set on the context
};

struct GdiDc {
    DcKind kind = DcKind::Memory;
    HWND hwnd = nullptr;
    GdiBitmap* bitmap = nullptr;       // memory contexts: the selected bitmap
    cairo_surface_t* target = nullptr; // referenced while held
    cairo_t* cairo = nullptr;          // on target, created lazily
    int originX = 0;                   // logical 0,0 in target pixels
    int originY = 0;
    RECT clip{}; // in target pixels
    GdiBrush* brush = nullptr;
    GdiPen* pen = nullptr;
    GdiFont* font = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT position{};
    TextRun textRun;
    // What this context noted as drawn since the composition counted in
    // notedAt: areas of the target (pixels), within which further drawing
    // is on the screen's damaged area already, and where the target lay on
    // the screen (a window that moves or shows since is damaged where it
    // then lies, until the next composition).
    static constexpr int kNotedAreas = 4;
    RECT noted[kNotedAreas]{};
    unsigned notedAt = 0;
    bool shown = false; // the window's pixels are on the screen
    POINT onScreen{};   // the target's top left on the screen
};

// An icon's pixels, all of the icon's size, never changed once made (so
// that icons and image lists share them).
struct GdiIcon {
    int width = 0;
    int height = 0;
    cairo_surface_t* color = nullptr;    // the colour image
    cairo_surface_t* mask = nullptr;     // opaque white where transparent, black where opaque;
                                         // null until asked for when it is composed's alpha
    cairo_surface_t* composed = nullptr; // premultiplied, mask applied as alpha; may be color
                                         // itself, one reference held for both
};

// ---- objects (objects.cpp) -------------------------------------------------------
GdiObject* LiveObject(HGDIOBJ handle);
GdiBitmap* LiveBitmap(HGDIOBJ handle);
GdiBrush* LiveBrush(HGDIOBJ handle);
GdiFont* LiveFont(HGDIOBJ handle);
// Adds to the live set; false when the set cannot grow.
bool RegisterObject(GdiObject* object);
GdiBitmap* NewBitmap(int width, int height, int bitsPerPixel);
void Hold(GdiObject* object);
void Release(GdiObject* object);
GdiBrush* StockBrush(int index);
GdiPen* StockPen(int index);
GdiFont* StockFont();
GdiBitmap* StockMonoBitmap();
void FreeFontResources(GdiFont* font); // fonts.cpp

// ---- device contexts (device_context.cpp) ------------------------------------------
GdiDc* LiveDc(HDC dc);
int LiveDcCount();
// Objects in the handle table that are not stock, with those deleted while
// selected (objects.cpp).
int LiveTableCount();
// The DC's Cairo context with the clip set and logical coordinates; call
// EndDraw after drawing (marks the screen changed, keeps monochrome
// bitmaps black and white within the touched rectangle).
cairo_t* BeginDraw(GdiDc* dc);
void EndDraw(GdiDc* dc, const RECT& touched);
// The context for one text of a run in colour, drawn within reach (logical
// coordinates; no clip is set when reach lies inside the context's clip),
// clipped to clip as well when given; call EndText after it. The run keeps
// font (the text's first, may be nullptr) made for its context, so that
// Pango, which installs its font around each run of glyphs, finds it made.
cairo_t* BeginText(GdiDc* dc, const RECT& reach, const RECT* clip, COLORREF color,
                   cairo_scaled_font_t* font);
void EndText(GdiDc* dc, const RECT& touched);
// NoteDrawn for a window or screen context, once for an area it noted
// already (target pixels); nothing for memory contexts.
void NoteDcDrawn(GdiDc* dc, const RECT& area);
// The DC's bitmap depth (32 for window and screen contexts).
int DcDepth(const GdiDc* dc);
void DropDcCairo(GdiDc* dc);

// ---- screen (screen.cpp) ------------------------------------------------------------
// The backing surface of a window, the size of its window rectangle; a new
// reference the caller releases. Null for unknown windows.
cairo_surface_t* WindowSurface(HWND hwnd);
// A window context's opaque fill of the logical rectangle filled (which may
// make the whole window opaque), and a copy that may bring in transparency.
void NoteOpaqueFill(GdiDc* dc, const RECT& filled);
void NoteTranslucentCopy(GdiDc* dc);
cairo_surface_t* ScreenSurface();
int ScreenWidth();
int ScreenHeight();
int ScreenDpi();
// Pixels of a window or screen context's target were drawn within area
// (target pixels): the screen shows them at the next composition.
void NoteDrawn(const GdiDc* dc, RECT area);
// Changes whenever the screen's damaged area is composed (emptied) or
// replaced; between two changes the area only grows.
unsigned CompositionCount();

// ---- screen areas (screen_area.cpp) --------------------------------------------------
// Adds r to area. Rectangles that one rectangle holds as well (neighbours,
// one within the other) become one; with no room left, r joins the
// rectangle whose bounds it grows least.
void AddToArea(ScreenArea& area, const RECT& r);

// ---- pixels (pixels.cpp) -------------------------------------------------------------
// Premultiplied ARGB of an opaque colour.
inline uint32_t OpaquePixel(COLORREF c) {
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) |
           uint32_t(GetBValue(c));
}
// The colour of a premultiplied pixel (alpha removed).
COLORREF ColorOfPixel(uint32_t pixel);
// Black or white, whichever a colour is nearer.
bool IsLight(COLORREF c);
COLORREF MonoColor(COLORREF c);
void SetSourceColor(cairo_t* cr, COLORREF c);
// A colour as a context of its depth draws it (monochrome: black or white).
COLORREF DrawColor(GdiDc* dc, COLORREF c); // shapes.cpp
// Fills r with a colour, an opaque fill of the context's target.
void FillSolid(GdiDc* dc, const RECT& r, COLORREF color); // shapes.cpp
// Forces the pixels of a monochrome surface within r to opaque black or white.
void QuantizeMono(cairo_surface_t* surface, RECT r);
// Intersection of r with a surface's bounds.
RECT ClampToSurface(cairo_surface_t* surface, RECT r);
// A new transparent ARGB surface, or a copy of one; nullptr when the memory
// for it cannot be had.
cairo_surface_t* NewSurface(int width, int height);
cairo_surface_t* CopySurface(cairo_surface_t* surface);

// ---- fonts (fonts.cpp) -----------------------------------------------------------------
// A Pango layout of text in font, cached with what drawing asks of it;
// owned by the cache (valid until the next call). width in pixels or -1.
struct LayoutRequest {
    GdiFont* font = nullptr;
    const WCHAR* text = nullptr;
    int count = 0;
    int width = -1;
    int height = -1; // wrapped and ellipsized: the lines that fit, the last cut short
    bool wrap = false;
    bool ellipsize = false;
    bool prefix = false;                     // '&' marks an underlined character, "&&" is '&'
    PangoAlignment align = PANGO_ALIGN_LEFT; // of lines within width
};
struct LaidOutText {
    PangoLayout* layout = nullptr;
    SIZE size{};                     // pango_layout_get_pixel_size
    PangoRectangle ink{}, logical{}; // pango_layout_get_pixel_extents
    // The Cairo font of its first run (referenced), nullptr for none.
    cairo_scaled_font_t* font = nullptr;
};
const LaidOutText& Layout(const LayoutRequest& request);
const TEXTMETRICW& FontMetrics(GdiFont* font);
GdiFont* DcFont(GdiDc* dc);

// ---- icons (icons.cpp) ------------------------------------------------------------------
GdiIcon* LiveIcon(HICON icon);
int LiveIconCount();
// The picture at width x height, scaled as every icon is (image::ScaleTo);
// referenced, or made; nullptr without memory.
cairo_surface_t* ScaledPicture(cairo_surface_t* surface, int width, int height);
// Draws a premultiplied surface (whole) scaled into the destination rectangle.
void PaintSurface(GdiDc* dc, cairo_surface_t* surface, int x, int y, int width, int height);
// A new icon showing a premultiplied surface, which is never to change
// again (shared, not copied); transparent where alpha is 0. nullptr when it
// cannot be made.
HICON IconFromSurface(cairo_surface_t* surface);
// The icon's mask, made from its alpha when first asked for; null without
// memory.
cairo_surface_t* MaskOf(GdiIcon* icon);
// Straight 0xAARRGGBB pixels of a premultiplied surface, and back.
Pixmap PixmapOfSurface(cairo_surface_t* surface);
cairo_surface_t* SurfaceOfPixmap(const Pixmap& image); // nullptr without memory
// The same, premultiplying image's pixels where they lie and keeping them.
cairo_surface_t* SurfaceOfPixmap(Pixmap&& image);
// What such a surface keeps, under kKeptPixelsKey: its pixels, and the hash
// of them an image list works out (0 until then).
struct KeptPixels {
    std::vector<uint32_t> pixels;
    uint64_t hash = 0;
};
extern const cairo_user_data_key_t kKeptPixelsKey;

} // namespace kv::gdi
