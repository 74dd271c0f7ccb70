/*
 * Loads an SVG with librsvg, draws it on a transparent cairo surface of its own pixel size and
 * copies the rows into a Picture. Each failure path releases what it holds, then goes through
 * fail(), which puts the path before the reason.
 */
#include "atlas/SvgRenderer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace atlas {

namespace {

bool fail(std::string* error, const std::string& path, const std::string& reason) {
    if (error) *error = path + ": " + reason;
    return false;
}

}  // namespace

bool SvgRenderer::render(const std::string& path, Picture& out, std::string* error) {
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &gerror);
    if (!handle) {
        // The message belongs to the GError, so it is copied before the error is freed.
        std::string reason = gerror ? gerror->message : "cannot be read";
        if (gerror) g_error_free(gerror);
        return fail(error, path, reason);
    }
    gdouble w = 0, h = 0;
    bool sized = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h);
    if (!sized || w < 1 || h < 1 || w > 4096 || h > 4096) {
        g_object_unref(handle);
        return fail(error, path, "needs a width and a height in pixels between 1 and 4096");
    }
    // Fractional sizes round up so the last partial pixel is kept: 32.4 gives 33. Subtracting 1e-6
    // first stops float noise from adding a column, so 32.0000001 stays 32.
    int width = static_cast<int>(std::ceil(w - 1e-6));
    int height = static_cast<int>(std::ceil(h - 1e-6));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // The viewport keeps the unrounded size, so the art is drawn at its true scale and not
    // stretched to the rounded surface.
    RsvgRectangle viewport{0, 0, w, h};
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        std::string reason = gerror ? gerror->message : "cannot be drawn";
        if (gerror) g_error_free(gerror);
        cairo_surface_destroy(surface);
        return fail(error, path, reason);
    }
    cairo_surface_flush(surface);
    out.name = std::filesystem::path(path).stem().string();
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        std::memcpy(&out.pixels[static_cast<std::size_t>(y) * width], data + static_cast<std::size_t>(y) * stride,
                    static_cast<std::size_t>(width) * 4);
    cairo_surface_destroy(surface);
    // One pixel with nonzero alpha is enough. By now `out` is already filled, so a caller must go
    // by the return value and not by its contents.
    bool visible = false;
    for (auto p : out.pixels)
        if (p >> 24) {
            visible = true;
            break;
        }
    if (!visible) return fail(error, path, "draws nothing (every pixel is transparent)");
    return true;
}

}  // namespace atlas
