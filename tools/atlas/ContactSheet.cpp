/*
 * Draws an overview image of a packed page with cairo: a title, then a grid of cells showing each
 * region in its untrimmed frame with its name and size. The page's pixels are first copied into a
 * cairo surface, from which each cell draws its own part. The finished sheet is copied back into a
 * Picture and saved by PngFile.
 */
#include "atlas/ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "atlas/PngFile.h"

namespace atlas {

namespace {

constexpr int kCell = 150;      // picture area of one cell
constexpr int kLabel = 30;      // two text lines below it
constexpr int kColumns = 10;
constexpr int kTitle = 40;

}  // namespace

bool ContactSheet::write(const std::string& path, const std::string& title, const AtlasPacker::Result& packed,
                         std::string* error) {
    int count = static_cast<int>(packed.regions.size());
    // Rounds up, so 21 regions need 3 rows and a height of 40 + 3 * 180 = 580. An empty result
    // still gets one row.
    int rows = std::max(1, (count + kColumns - 1) / kColumns);
    int width = kColumns * kCell, height = kTitle + rows * (kCell + kLabel);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 20);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, 10, 28);
    cairo_show_text(cr, (title + " (" + std::to_string(packed.page.width) + "x" + std::to_string(packed.page.height) + ", " +
                         std::to_string(count) + " regions)").c_str());

    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, packed.page.width, packed.page.height);
    // cairo wants a flush before its pixels are touched directly and a mark_dirty after they were
    // changed.
    cairo_surface_flush(page);
    unsigned char* data = cairo_image_surface_get_data(page);
    int stride = cairo_image_surface_get_stride(page);
    // Copied row by row because cairo sets its own stride. The pixels go over unchanged, so they
    // must already be in cairo's ARGB32 form with premultiplied alpha.
    for (int y = 0; y < packed.page.height; ++y)
        std::memcpy(data + static_cast<std::size_t>(y) * stride, &packed.page.pixels[static_cast<std::size_t>(y) * packed.page.width],
                    static_cast<std::size_t>(packed.page.width) * 4);
    cairo_surface_mark_dirty(page);

    for (int i = 0; i < count; ++i) {
        const auto& r = packed.regions[i];
        // Region 12 falls in column 2 of row 1, at x 300 and y 40 + 180 = 220.
        double cx = (i % kColumns) * kCell, cy = kTitle + (i / kColumns) * (kCell + kLabel);
        // Checkerboard behind the picture shows its transparency.
        for (int ty = 0; ty < kCell - 4; ty += 10)
            for (int tx = 0; tx < kCell - 4; tx += 10) {
                bool dark = ((tx + ty) / 10) % 2;
                cairo_set_source_rgb(cr, dark ? 0.78 : 0.86, dark ? 0.78 : 0.86, dark ? 0.78 : 0.86);
                // The area is 146 wide, so the last tile, starting at 140, is cut to 6.
                cairo_rectangle(cr, cx + 2 + tx, cy + 2 + ty, std::min(10, kCell - 4 - tx), std::min(10, kCell - 4 - ty));
                cairo_fill(cr);
            }
        // Large pictures shrink to the 142 pixels available, small ones are never enlarged: a
        // frame 284 wide gets 0.5.
        double scale = std::min({1.0, (kCell - 8.0) / r.frameWidth, (kCell - 8.0) / r.frameHeight});
        double ox = cx + (kCell - r.frameWidth * scale) / 2, oy = cy + (kCell - r.frameHeight * scale) / 2;
        cairo_save(cr);
        cairo_translate(cr, ox, oy);
        cairo_scale(cr, scale, scale);
        // Clips to the trimmed pixels inside the frame; otherwise the neighbours on the page would
        // show as well.
        cairo_rectangle(cr, -r.frameX, -r.frameY, r.width, r.height);
        cairo_clip(cr);
        // Shifts the page so that the region's corner meets its place in the frame. With frameX -3
        // and x 50 the shift is 3 - 50 = -47, and page column 50 lands on 3.
        cairo_set_source_surface(cr, page, -r.frameX - r.x, -r.frameY - r.y);
        cairo_paint(cr);
        // Drops the clip, shift and scale, so the labels are drawn in sheet coordinates.
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_set_font_size(cr, r.name.size() > 22 ? 9 : 11);
        cairo_move_to(cr, cx + 3, cy + kCell + 11);
        cairo_show_text(cr, r.name.c_str());
        cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
        cairo_set_font_size(cr, 10);
        cairo_move_to(cr, cx + 3, cy + kCell + 24);
        // The size shown is that of the untrimmed picture, not of the region on the page.
        std::string size = std::to_string(r.frameWidth) + "x" + std::to_string(r.frameHeight);
        if (scale < 1) size += " (shown smaller)";
        cairo_show_text(cr, size.c_str());
    }
    cairo_surface_destroy(page);
    cairo_destroy(cr);
    // Drawing must be finished before the pixels are read back below.
    cairo_surface_flush(surface);

    Picture sheet;
    sheet.width = width;
    sheet.height = height;
    sheet.pixels.resize(static_cast<std::size_t>(width) * height);
    data = cairo_image_surface_get_data(surface);
    stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        std::memcpy(&sheet.pixels[static_cast<std::size_t>(y) * width], data + static_cast<std::size_t>(y) * stride,
                    static_cast<std::size_t>(width) * 4);
    // The surface owns the memory behind data, so it is released only after the copy.
    cairo_surface_destroy(surface);
    return PngFile::write(path, sheet, error);
}

}  // namespace atlas
