// The shell's built-in file-type pictures, drawn with Cairo on a 32-unit
// grid scaled to the asked size: a sheet of paper with an emblem for
// documents, a folder, a program window.
#include <cairo.h>

#include <algorithm>
#include <numbers>

#include "platform/shell/system_image_list.h"

namespace kv::shell {
namespace {

// Turns a picture name into straight-alpha pixels. DrawBuiltinIcon scales a cairo surface and
// hands its context to Draw, which runs one or two drawing functions; the surface is then copied
// into a Pixmap. The functions share only that context, so later shapes cover earlier ones and an
// emblem must follow its sheet. Each shape ends with a fill or stroke that clears the path, but
// colour and line width stay set until changed.
void Colour(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// Expects the shape as the context's current path. The fill has to preserve that path for the
// stroke, which then lies on top, half its width inside the edge, and clears the path. The width
// is in grid units: at 16 pixels, 1.2 comes out as 0.6 pixels.
void FillAndOutline(cairo_t* cr, uint32_t fill, uint32_t outline) {
    Colour(cr, fill);
    cairo_fill_preserve(cr);
    Colour(cr, outline);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void Rectangle(cairo_t* cr, double x, double y, double w, double h, uint32_t fill,
               uint32_t outline) {
    cairo_rectangle(cr, x, y, w, h);
    FillAndOutline(cr, fill, outline);
}

// A sheet with its top-right corner folded.
void Sheet(cairo_t* cr) {
    cairo_move_to(cr, 6.5, 2.5);
    cairo_line_to(cr, 20.5, 2.5);
    cairo_line_to(cr, 26.5, 8.5);
    cairo_line_to(cr, 26.5, 29.5);
    cairo_line_to(cr, 6.5, 29.5);
    cairo_close_path(cr);
    FillAndOutline(cr, 0xFFFFFF, 0x606060);
    // The flap's path is left open: the fill closes it by itself, and the fold's diagonal was
    // already stroked with the sheet's outline.
    cairo_move_to(cr, 20.5, 2.5);
    cairo_line_to(cr, 20.5, 8.5);
    cairo_line_to(cr, 26.5, 8.5);
    FillAndOutline(cr, 0xD8D8D8, 0x606060);
}

void Folder(cairo_t* cr) {
    cairo_move_to(cr, 2.5, 7.5);
    cairo_line_to(cr, 11.5, 7.5);
    cairo_line_to(cr, 14.5, 10.5);
    cairo_line_to(cr, 29.5, 10.5);
    cairo_line_to(cr, 29.5, 26.5);
    cairo_line_to(cr, 2.5, 26.5);
    cairo_close_path(cr);
    FillAndOutline(cr, 0xE8B830, 0x8A6410);
    cairo_move_to(cr, 2.5, 13.5);
    cairo_line_to(cr, 29.5, 13.5);
    cairo_line_to(cr, 29.5, 26.5);
    cairo_line_to(cr, 2.5, 26.5);
    cairo_close_path(cr);
    FillAndOutline(cr, 0xFAD660, 0x8A6410);
}

void Application(cairo_t* cr) {
    Rectangle(cr, 2.5, 5.5, 27, 22, 0xFFFFFF, 0x304060);
    Rectangle(cr, 2.5, 5.5, 27, 5, 0x2050C0, 0x304060);
    Rectangle(cr, 25, 6.5, 3, 3, 0xE0E0E0, 0xE0E0E0);
}

void ShortcutArrow(cairo_t* cr) {
    Rectangle(cr, 2.5, 18.5, 11, 11, 0xFFFFFF, 0x202020);
    // The curve ends at (10, 22), inside the arrowhead filled below, so no gap shows between them.
    // The head takes its colour from the source set for this stroke.
    cairo_move_to(cr, 5, 27);
    cairo_curve_to(cr, 5, 23, 7, 22, 10, 22);
    cairo_set_line_width(cr, 1.6);
    Colour(cr, 0x202020);
    cairo_stroke(cr);
    cairo_move_to(cr, 8.5, 19.5);
    cairo_line_to(cr, 12, 22);
    cairo_line_to(cr, 8.5, 24.5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void Landscape(cairo_t* cr) {
    Rectangle(cr, 9.5, 12.5, 14, 12, 0x88C8F0, 0x406080);
    cairo_arc(cr, 19.5, 16, 2, 0, 2 * std::numbers::pi);
    Colour(cr, 0xF0D020);
    cairo_fill(cr);
    cairo_move_to(cr, 10, 24);
    cairo_line_to(cr, 14.5, 17.5);
    cairo_line_to(cr, 19, 24);
    cairo_close_path(cr);
    Colour(cr, 0x30A040);
    cairo_fill(cr);
}

void TextLines(cairo_t* cr) {
    Colour(cr, 0x7080A0);
    cairo_set_line_width(cr, 1.5);
    // Five lines, at 12.5, 16, 19.5, 23 and 26.5; only the last lies below 25 and stops short at
    // 17. One stroke draws them all.
    for (double y = 12.5; y < 27; y += 3.5) {
        cairo_move_to(cr, 10, y);
        cairo_line_to(cr, y > 25 ? 17 : 23, y);
    }
    cairo_stroke(cr);
}

void Gear(cairo_t* cr) {
    Colour(cr, 0x607080);
    for (int i = 0; i < 8; ++i) {
        double a = i * std::numbers::pi / 4;
        cairo_save(cr);
        cairo_translate(cr, 16.5, 19);
        cairo_rotate(cr, a);
        // The bar runs through the centre, 7 units each way, so it makes two opposite teeth. cairo
        // stores path points already transformed, so restoring the matrix before the fill leaves
        // the turned bar in place.
        cairo_rectangle(cr, -1.5, -7, 3, 14);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    cairo_arc(cr, 16.5, 19, 5, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_arc(cr, 16.5, 19, 2, 0, 2 * std::numbers::pi);
    Colour(cr, 0xFFFFFF);
    cairo_fill(cr);
}

void Note(cairo_t* cr) {
    Colour(cr, 0x402080);
    cairo_save(cr);
    cairo_translate(cr, 13, 24);
    cairo_scale(cr, 3, 2.2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    // The unit circle has become an ellipse from 10 to 16 across. Undoing the scale here keeps it
    // so while the stem and flag are drawn in plain grid units.
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, 15, 11, 1.5, 13);
    cairo_fill(cr);
    cairo_move_to(cr, 16.5, 11);
    cairo_curve_to(cr, 20, 12, 22, 14, 21, 18);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void Globe(cairo_t* cr) {
    cairo_arc(cr, 16.5, 19, 7, 0, 2 * std::numbers::pi);
    FillAndOutline(cr, 0x3C8CE0, 0x1A4A90);
    Colour(cr, 0xD0E8FF);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 9.5, 19);
    cairo_line_to(cr, 23.5, 19);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 16.5, 19);
    cairo_scale(cr, 3, 7);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    // The matrix is restored before the stroke because cairo applies it to the pen: under the 3 by
    // 7 scale the line would come out thick and uneven.
    cairo_restore(cr);
    cairo_stroke(cr);
}

void Draw(cairo_t* cr, BuiltinIcon icon) {
    switch (icon) {
    case BuiltinIcon::Folder: Folder(cr); break;
    case BuiltinIcon::Application: Application(cr); break;
    case BuiltinIcon::Shortcut:
        Sheet(cr);
        ShortcutArrow(cr);
        break;
    case BuiltinIcon::Picture:
        Sheet(cr);
        Landscape(cr);
        break;
    case BuiltinIcon::Text:
        Sheet(cr);
        TextLines(cr);
        break;
    case BuiltinIcon::Extension:
        Sheet(cr);
        Gear(cr);
        break;
    case BuiltinIcon::Sound:
        Sheet(cr);
        Note(cr);
        break;
    case BuiltinIcon::Web:
        Sheet(cr);
        Globe(cr);
        break;
    case BuiltinIcon::Document:
    case BuiltinIcon::Count: Sheet(cr); break;
    }
}

} // namespace

Pixmap DrawBuiltinIcon(BuiltinIcon icon, int width, int height) {
    Pixmap image;
    if (width <= 0 || height <= 0)
        return image;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface); // out of memory: no picture
        return image;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, width / 32.0, height / 32.0);
    Draw(cr, icon);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    image.width = width;
    image.height = height;
    image.pixels.resize(size_t(width) * size_t(height));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Rows are found by cairo's stride in bytes, which may be larger than width * 4.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            // cairo stores colours multiplied by alpha; this divides it out again, rounding to
            // nearest. With a = 128 and c = 64: (64 * 255 + 64) / 128 = 128. It must not run for a
            // = 0, which the test below turns into a plain 0.
            auto straight = [a](uint32_t c) {
                return std::min<uint32_t>(255, (c * 255 + a / 2) / a);
            };
            image.at(x, y) = a == 0 ? 0
                                    : a << 24 | straight((p >> 16) & 0xFF) << 16 |
                                          straight((p >> 8) & 0xFF) << 8 | straight(p & 0xFF);
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

} // namespace kv::shell
