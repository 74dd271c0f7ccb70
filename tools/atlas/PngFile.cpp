/*
 * Moves pixels between PNG files and Picture by way of a cairo ARGB32 surface, copying row by row
 * because cairo's rows may be padded while Picture's are packed. Reading first turns a surface of
 * another format into ARGB32. Writing goes to a temporary name, and ContentFile::commit renames it
 * only once cairo has reported success.
 */
#include "atlas/PngFile.h"

#include <cairo.h>

#include <cstring>
#include <filesystem>

#include "common/ContentFile.h"

namespace atlas {

bool PngFile::read(const std::string& path, Picture& out, std::string* error) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = path + ": " + cairo_status_to_string(status);
        // cairo hands back an error surface, not null, when loading fails, so it still has to be
        // destroyed.
        cairo_surface_destroy(surface);
        return false;
    }
    // cairo picks the format from the PNG, such as RGB24 for an image without alpha. The copy
    // below takes four bytes per pixel and Picture::alpha reads the top byte, so both need ARGB32.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                                cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(converted);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        surface = converted;
    }
    cairo_surface_flush(surface);
    out.name = std::filesystem::path(path).stem().string();
    out.width = cairo_image_surface_get_width(surface);
    out.height = cairo_image_surface_get_height(surface);
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // The stride is in bytes and may exceed width * 4, so source and destination advance by
    // different steps.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[static_cast<std::size_t>(y) * out.width], data + static_cast<std::size_t>(y) * stride,
                    static_cast<std::size_t>(out.width) * 4);
    cairo_surface_destroy(surface);
    return true;
}

bool PngFile::write(const std::string& path, const Picture& picture, std::string* error) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(data + static_cast<std::size_t>(y) * stride, &picture.pixels[static_cast<std::size_t>(y) * picture.width],
                    static_cast<std::size_t>(picture.width) * 4);
    // The rows were written straight into cairo's memory, so cairo must be told before it reads
    // the surface again.
    cairo_surface_mark_dirty(surface);
    content::ContentFile::makeParent(path);
    cairo_status_t status = cairo_surface_write_to_png(surface, content::ContentFile::temporary(path).c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return content::ContentFile::commit(path, error);
}

}  // namespace atlas
