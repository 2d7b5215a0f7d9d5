/*
 * Turns a JSON list of sprites into pictures and packs them onto one page. Each sprite is rendered
 * through cairo into straight RGBA, cut to its drawn box when the source asks for trimming, given
 * a place by stb_rect_pack and copied there. The constructor does all of this, so the page, the
 * XML and the contact sheet only read finished state. The list of placements and the list of cut
 * pictures run in parallel, and the rectangle ids are indexes into both. Drawing without packing
 * is available on its own, and gives the untrimmed pictures.
 */
#include <cstdio>
#include "AtlasBuilder.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <stb_image_write.h>
#include <stb_rect_pack.h>
#include <stdexcept>

#include "ArtDrawing.hpp"

namespace arttool {

namespace {

// The largest page side in pixels. Sides start at 64 and double, and the packing loop gives up by
// testing for equality with this limit, so it must stay 64 times a power of two.
constexpr int kMaxPage = 4096;

// Draws into a cairo surface and returns straight RGBA (cairo keeps premultiplied BGRA words).
// The sprite is drawn at its width and height in the source's units, `scale` pixels to a unit.
Picture render(const nlohmann::json& sprite, int logicalWidth, int logicalHeight, double scale)
{
    // The pixel size is rounded first and the cairo scale then derived from it, so the drawing
    // fills the picture exactly. A width of 33 at scale 1.5 gives 49.5, rounded to 50, and x is
    // scaled by 50/33 and not by 1.5.
    const int width = static_cast<int>(std::lround(logicalWidth * scale));
    const int height = static_cast<int>(std::lround(logicalHeight * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    cairo_scale(cr, static_cast<double>(width) / logicalWidth, static_cast<double>(height) / logicalHeight);
    // Cairo's handles are plain C pointers that nothing frees during unwinding, and drawSprite
    // throws for an unknown drawing, so both are released here before the error goes on.
    try {
        drawSprite(cr, sprite, logicalWidth, logicalHeight);
    } catch (...) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw;
    }
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface must be flushed before its bytes are read
    // directly.
    cairo_surface_flush(surface);
    Picture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // ARGB32 pixels are 32-bit words in the machine's own byte order. Reading whole words
            // and shifting gives the right channels on any machine, which reading single bytes
            // would not.
            const auto word = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            const std::uint32_t a = word >> 24;
            std::uint8_t* out = &picture.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // Divides the alpha back out, rounding to nearest: a stored 64 under alpha 128 gives
            // (64 * 255 + 64) / 128 = 128. Alpha 0 is answered first because it would divide by
            // zero, and the cap keeps the result within a byte.
            const auto unpremultiply = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
            };
            out[0] = unpremultiply((word >> 16) & 0xFF);
            out[1] = unpremultiply((word >> 8) & 0xFF);
            out[2] = unpremultiply(word & 0xFF);
            out[3] = static_cast<std::uint8_t>(a);
        }
    cairo_surface_destroy(surface);
    return picture;
}

// The smallest box holding every pixel with some alpha; the whole picture when none has.
void opaqueBox(const Picture& p, int& x0, int& y0, int& x1, int& y1)
{
    // The box starts inside out, so the first pixel found sets all four sides, and x1 still at -1
    // afterwards means that none was found. The corners are inclusive: a width is x1 - x0 + 1.
    x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3] != 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0)
        x0 = 0, y0 = 0, x1 = p.width - 1, y1 = p.height - 1;
}

// Copies a block of w × h pixels row by row, replacing what was there, alpha included, with no
// blending. Nothing is clipped, so the block must lie wholly inside both pictures.
void blit(const Picture& from, int fx, int fy, int w, int h, Picture& to, int tx, int ty)
{
    for (int y = 0; y < h; ++y)
        std::copy_n(&from.rgba[(static_cast<std::size_t>(fy + y) * from.width + fx) * 4], static_cast<std::size_t>(w) * 4,
                    &to.rgba[(static_cast<std::size_t>(ty + y) * to.width + tx) * 4]);
}

// Reads a size that must be above zero. A missing key counts as 0 and so fails with the same
// message as a zero or negative one.
int sizeOf(const nlohmann::json& sprite, const char* key)
{
    const int value = sprite.value(key, 0);
    if (value <= 0)
        throw std::runtime_error("sprite " + sprite.value("name", std::string("?")) + " needs a positive " + key);
    return value;
}

// Makes text fit for a double-quoted XML attribute. Each source character is looked at once, so
// the ampersands of the entities added here are not escaped again.
std::string escape(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

// Runs through the source's list in order, turning an animated entry into several pictures.
// Packing, the page and the sheet all start from this result, at full size and before any
// trimming.
std::vector<std::pair<std::string, Picture>> AtlasBuilder::drawEach(const nlohmann::json& source)
{
    std::vector<std::pair<std::string, Picture>> out;
    // "scale": pixels per unit of the sprites' sizes, for pictures shown scaled down (the robots).
    const double scale = source.value("scale", 1.0);
    if (!(scale >= 1 && scale <= 4))
        throw std::runtime_error("scale must be 1 to 4");
    for (const auto& entry : source.at("sprites")) {
        // A sprite of "frames": N is N sprites named after it with a four-digit frame number from
        // 0001, each drawn with its time "t" from 0 (the first frame) to 1 (the last).
        const int frames = entry.value("frames", 0);
        // A still sprite passes through once with its name unchanged. With "frames" 3, a sprite
        // named "spin" becomes spin0001, spin0002 and spin0003, with "t" at 0, 0.5 and 1; a single
        // frame gets "t" 0, which avoids dividing by zero.
        for (int frame = 0; frame < std::max(frames, 1); ++frame) {
        nlohmann::json sprite = entry;
        std::string name = entry.at("name").get<std::string>();
        if (frames > 0) {
            char number[16];
            std::snprintf(number, sizeof number, "%04d", frame + 1);
            name += number;
            sprite["name"] = name;
            sprite["t"] = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 0.0;
        }
        try {
            out.emplace_back(name, render(sprite, sizeOf(sprite, "width"), sizeOf(sprite, "height"), scale));
        } catch (const std::runtime_error& e) {
            // Puts the sprite's name in front of errors that lack it, such as an unknown drawing,
            // while a message that already holds the name, as sizeOf writes it, passes unchanged.
            throw std::runtime_error(std::string(e.what()).find(name) == std::string::npos
                                         ? "sprite " + name + ": " + e.what()
                                         : e.what());
        }
        }
    }
    return out;
}

// Works in three passes: cut each picture and note its rectangle, find a page size that takes them
// all, then copy the pictures to the places found.
AtlasBuilder::AtlasBuilder(const nlohmann::json& source)
{
    const int padding = source.value("padding", 2);
    const bool trim = source.value("trim", false);
    const auto drawn = drawEach(source);

    std::vector<stbrp_rect> rects;
    for (const auto& [name, picture] : drawn) {
        PlacedSprite placed;
        placed.name = name;
        int x0 = 0, y0 = 0, x1 = picture.width - 1, y1 = picture.height - 1;
        if (trim)
            opaqueBox(picture, x0, y0, x1, y1);
        placed.width = x1 - x0 + 1;
        placed.height = y1 - y0 + 1;
        // A sprite that already fills its frame is not marked as trimmed. If a 64 pixel wide
        // picture is drawn only from x 10 to 49, the cut is 40 wide with frameX -10 and frameWidth
        // 64, which is enough to put it back in place.
        if (trim && (placed.width != picture.width || placed.height != picture.height)) {
            placed.trimmed = true;
            placed.frameX = -x0;
            placed.frameY = -y0;
            placed.frameWidth = picture.width;
            placed.frameHeight = picture.height;
        }
        Picture cut{placed.width, placed.height,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(placed.width) * placed.height * 4)};
        blit(picture, x0, y0, placed.width, placed.height, cut, 0, 0);
        _pictures.push_back(std::move(cut));
        stbrp_rect r{};
        // The id is this sprite's index, taken before the sprite is appended; it leads from a
        // packed rectangle back to its picture and placement.
        r.id = static_cast<int>(_sprites.size());
        // The padding is counted into the rectangle on its left and top side, where the final
        // position skips it. With padding 2, a 40 wide sprite takes 42: packed at 0 it covers 2 to
        // 41, and a neighbour packed at 42 starts at 44.
        r.w = placed.width + padding;
        r.h = placed.height + padding;
        rects.push_back(r);
        _sprites.push_back(std::move(placed));
    }

    // The smallest page, growing width then height by powers of two, that takes every sprite.
    int width = 64, height = 64;
    std::vector<stbrp_node> nodes;
    for (;;) {
        // The packer works within this node array, so it must outlive the packing call. One node
        // per pixel of page width is enough for it never to run short, so the array is sized anew
        // for each attempt.
        nodes.assign(static_cast<std::size_t>(width), stbrp_node{});
        stbrp_context context;
        // The padding also keeps sprites off the page's far edges.
        stbrp_init_target(&context, width - padding, height - padding, nodes.data(), static_cast<int>(nodes.size()));
        for (auto& r : rects)
            r.was_packed = 0;
        if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1)
            break;
        if (width == kMaxPage && height == kMaxPage)
            throw std::runtime_error("atlas does not fit in " + std::to_string(kMaxPage) + " x " +
                                     std::to_string(kMaxPage));
        // The sides grow in turn: 64 x 64, 128 x 64, 128 x 128, and so on. The width is therefore
        // never behind the height when the limit is reached, and the last step is from 4096 x 2048
        // to 4096 x 4096.
        if (width <= height && width < kMaxPage)
            width *= 2;
        else
            height *= 2;
    }
    _page = Picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (const auto& r : rects) {
        PlacedSprite& placed = _sprites[static_cast<std::size_t>(r.id)];
        placed.x = r.x + padding;
        placed.y = r.y + padding;
        blit(_pictures[static_cast<std::size_t>(r.id)], 0, 0, placed.width, placed.height, _page, placed.x, placed.y);
    }
}

// Sorts pointers and not the sprites themselves, because the stored order has to keep matching the
// pictures. The entries come out by name, whatever their order in the source.
std::string AtlasBuilder::xml(const std::string& imagePath) const
{
    std::vector<const PlacedSprite*> sorted;
    for (const auto& s : _sprites)
        sorted.push_back(&s);
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" + escape(imagePath) +
                      "\">\n";
    for (const auto* s : sorted) {
        out += "  <SubTexture name=\"" + escape(s->name) + "\" x=\"" + std::to_string(s->x) + "\" y=\"" +
               std::to_string(s->y) + "\" width=\"" + std::to_string(s->width) + "\" height=\"" +
               std::to_string(s->height) + "\"";
        if (s->trimmed)
            out += " frameX=\"" + std::to_string(s->frameX) + "\" frameY=\"" + std::to_string(s->frameY) +
                   "\" frameWidth=\"" + std::to_string(s->frameWidth) + "\" frameHeight=\"" +
                   std::to_string(s->frameHeight) + "\"";
        out += "/>\n";
    }
    return out + "</TextureAtlas>\n";
}

// Lays the trimmed pictures out in source order, reading left to right and then down. With no
// sprites it still gives a picture, holding only the title.
Picture AtlasBuilder::contactSheet(const std::string& title) const
{
    // Cells big enough for the largest sprite, small sprites shown twice their size.
    int cell = 120;
    for (const auto& s : _sprites)
        cell = std::max({cell, s.width + 16, s.height + 16});
    const int count = static_cast<int>(_sprites.size());
    const int labelH = 18, headerH = 30;
    // About 1024 wide; wider where big sprites would make it taller than a picture may be.
    int columns = std::max(1, std::min(count, 1024 / (cell + 8)));
    // Adds columns until the height is at most 8192 or everything stands in one row. The usual
    // case needs none: 20 small sprites in cells of 120 give 1024 / 128 = 8 columns, 3 rows and a
    // sheet of 1032 x 476.
    while (columns < count && headerH + (count + columns - 1) / columns * (cell + labelH + 8) + 8 > 8192)
        ++columns;
    const int rows = (count + columns - 1) / columns;
    const int width = columns * (cell + 8) + 8, height = headerH + rows * (cell + labelH + 8) + 8;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.93, 0.94, 0.96);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 16);
    cairo_set_source_rgb(cr, 0.12, 0.13, 0.19);
    cairo_move_to(cr, 8, 21);
    cairo_show_text(cr, (title + "  (" + std::to_string(_page.width) + " x " + std::to_string(_page.height) +
                         ", " + std::to_string(_sprites.size()) + " sprites)")
                            .c_str());
    cairo_set_font_size(cr, 10);
    for (std::size_t i = 0; i < _sprites.size(); ++i) {
        const int cx = 8 + static_cast<int>(i) % columns * (cell + 8);
        const int cy = headerH + static_cast<int>(i) / columns * (cell + labelH + 8);
        for (int ty = 0; ty < cell; ty += 8) // checkerboard, to show transparency
            for (int tx = 0; tx < cell; tx += 8) {
                const bool darkTile = ((tx + ty) / 8) % 2 == 0;
                cairo_set_source_rgb(cr, darkTile ? 0.72 : 0.84, darkTile ? 0.74 : 0.86, darkTile ? 0.78 : 0.9);
                // Squares at the right and bottom are cut to the cell, so that they don't run into
                // the label or the next cell when its size is not a multiple of 8.
                cairo_rectangle(cr, cx + tx, cy + ty, std::min(8, cell - tx), std::min(8, cell - ty));
                cairo_fill(cr);
            }
        const PlacedSprite& s = _sprites[i];
        const Picture& p = _pictures[i];
        // Doubles a sprite only if it still leaves 8 pixels free in both directions: in a cell of
        // 120 a side of 56 is doubled to 112, and one of 57 stays as it is.
        const double scale = (s.width * 2 + 8 <= cell && s.height * 2 + 8 <= cell) ? 2.0 : 1.0;
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
        unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const std::uint8_t* in = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
                const std::uint32_t a = in[3];
                // The reverse of the conversion made after rendering: cairo needs colours
                // multiplied by their alpha, so 128 under alpha 128 is stored as 64.
                const auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                *reinterpret_cast<std::uint32_t*>(data + y * stride + x * 4) =
                    a << 24 | pm(in[0]) << 16 | pm(in[1]) << 8 | pm(in[2]);
            }
        // Cairo must be told that the pixels were written behind its back before the surface is
        // used as a source.
        cairo_surface_mark_dirty(image);
        cairo_save(cr);
        cairo_translate(cr, cx + (cell - p.width * scale) / 2, cy + (cell - p.height * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, image, 0, 0);
        // Nearest filtering keeps doubled pixels as sharp squares. The filter belongs to the
        // source pattern, so it has to be set after the source is chosen.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(image);
        cairo_set_source_rgb(cr, 0.12, 0.13, 0.19);
        cairo_move_to(cr, cx, cy + cell + 12);
        cairo_show_text(cr, s.name.c_str());
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    Picture sheet{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto word = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            std::uint8_t* out = &sheet.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // The sheet was first painted with an opaque background, so its colours need no
            // division by alpha and the alpha is simply full.
            out[0] = (word >> 16) & 0xFF, out[1] = (word >> 8) & 0xFF, out[2] = word & 0xFF, out[3] = 0xFF;
        }
    cairo_surface_destroy(surface);
    return sheet;
}

void AtlasBuilder::writePng(const Picture& picture, const std::string& path)
{
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4))
        throw std::runtime_error("cannot write " + path);
}

} // namespace arttool
