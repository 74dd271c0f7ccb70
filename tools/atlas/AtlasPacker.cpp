/*
 * Builds one page from many pictures in three passes: measure each picture's visible box, find a
 * page size on which all padded boxes fit, then copy the pixels and record where they went. boxes,
 * rects and the sorted inputs share one index throughout, so none may be reordered alone. The
 * result is written only after packing succeeds; earlier failures leave it untouched.
 */
#include "atlas/AtlasPacker.h"

#include <algorithm>
#include <set>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

namespace atlas {

namespace {

struct Box {
    int x0, y0, x1, y1;  // visible pixels, x1/y1 exclusive
};

bool visibleBox(const Picture& p, Box& box) {
    // Starts inside out, so the first visible pixel sets all four sides: one at (3, 5) gives 3, 5,
    // 4, 6. With no visible pixel x1 stays 0 and the result is false.
    box = {p.width, p.height, 0, 0};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.alpha(x, y)) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    return box.x1 > box.x0;
}

// Tries one page size and writes the positions into rects, in their original order. One node per
// pixel of width is what stb_rect_pack needs to work without coarser rounding.
bool tryPack(std::vector<stbrp_rect>& rects, int width, int height) {
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
    stbrp_context context;
    stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
    stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BL_sortHeight);
    return stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1;
}

}  // namespace

bool AtlasPacker::pack(std::vector<Input> inputs, const Options& options, Result& out, std::string* error) {
    // Sorting by name makes the page independent of the order in which the caller lists the
    // pictures.
    std::sort(inputs.begin(), inputs.end(),
              [](const Input& a, const Input& b) { return a.picture.name < b.picture.name; });
    std::set<std::string> names;
    std::vector<Box> boxes;
    for (const auto& input : inputs) {
        const Picture& p = input.picture;
        if (!names.insert(p.name).second) {
            if (error) *error = "the name " + p.name + " is given twice";
            return false;
        }
        Box box;
        // The box is measured even for an untrimmed picture, so a fully transparent one is refused
        // either way.
        if (p.width <= 0 || p.height <= 0 || !visibleBox(p, box)) {
            if (error) *error = p.name + ": the picture is empty";
            return false;
        }
        if (!input.trim) box = {0, 0, p.width, p.height};
        boxes.push_back(box);
    }

    const int pad = options.padding;
    std::vector<stbrp_rect> rects(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        // Padding counts on both sides: 10 visible pixels with a padding of 2 take 14.
        rects[i].w = boxes[i].x1 - boxes[i].x0 + 2 * pad;
        rects[i].h = boxes[i].y1 - boxes[i].y0 + 2 * pad;
    }
    int width = 64, height = 64;
    while (!tryPack(rects, width, height)) {
        if (width >= options.maxSize && height >= options.maxSize) {
            if (error)
                *error = "the pictures do not fit on one page of " + std::to_string(options.maxSize) + "x" +
                         std::to_string(options.maxSize);
            return false;
        }
        // Width grows first, then height catches up: 64x64, 128x64, 128x128. Once the width has
        // reached its limit only the height grows.
        if (width <= height && width < options.maxSize)
            width *= 2;
        else
            height *= 2;
    }

    out.page = Picture{};
    out.page.width = width;
    out.page.height = height;
    // Zero keeps the space between pictures transparent.
    out.page.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    out.regions.clear();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Picture& p = inputs[i].picture;
        const Box& b = boxes[i];
        int w = b.x1 - b.x0, h = b.y1 - b.y0;
        int px = rects[i].x + pad, py = rects[i].y + pad;
        // The picture and its extruded border: a pixel of the padding repeats the nearest edge pixel.
        for (int y = -pad; y < h + pad; ++y)
            for (int x = -pad; x < w + pad; ++x) {
                // With w = 10, x = -2 reads column 0 and x = 11 reads column 9, both shifted by
                // the box's corner in the picture.
                int sx = std::clamp(x, 0, w - 1) + b.x0;
                int sy = std::clamp(y, 0, h - 1) + b.y0;
                out.page.pixels[static_cast<std::size_t>(py + y) * width + (px + x)] = p.at(sx, sy);
            }
        Region r;
        r.name = p.name;
        r.x = px;
        r.y = py;
        r.width = w;
        r.height = h;
        // If the visible pixels start at column 3, the frame starts 3 to their left, hence -3.
        r.frameX = -b.x0;
        r.frameY = -b.y0;
        r.frameWidth = p.width;
        r.frameHeight = p.height;
        r.trimmed = w != p.width || h != p.height;
        out.regions.push_back(r);
    }
    if (!options.powerOfTwo) {
        // The rectangles include their padding, so the cut keeps the extruded border at the right
        // and bottom.
        int usedW = 1, usedH = 1;
        for (const auto& r : rects) {
            usedW = std::max(usedW, r.x + r.w);
            usedH = std::max(usedH, r.y + r.h);
        }
        Picture cut;
        cut.width = usedW;
        cut.height = usedH;
        cut.pixels.resize(static_cast<std::size_t>(usedW) * usedH);
        for (int y = 0; y < usedH; ++y)
            std::copy_n(&out.page.pixels[static_cast<std::size_t>(y) * width], usedW, &cut.pixels[static_cast<std::size_t>(y) * usedW]);
        out.page = std::move(cut);
    }
    return true;
}

}  // namespace atlas
