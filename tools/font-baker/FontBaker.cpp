/*
 * Turns a font file into one page image and an XML description of where each glyph lies on it.
 * bakeFont renders every distinct character through FreeType into a Glyph, lets addOutline widen
 * it if asked, and has packRows assign page positions, repeating that on wider pages as needed.
 * Only then are the pixels and the XML written, both from the same glyph list, so the two agree.
 * FreeType measures arrive in 64ths of a pixel and are rounded to whole pixels here. Characters
 * the font lacks or cannot render are skipped, while an unusable file or too large a page throws.
 */
#include "FontBaker.hpp"

#include <algorithm>
#include <ft2build.h>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include FT_FREETYPE_H

namespace tools {

namespace {

// The empty pixels kept between glyphs and along the page's edge, so that a scaled glyph does not
// pick up its neighbour's pixels.
constexpr int PADDING = 1;
constexpr int MAX_PAGE = 2048;

// One rendered character. The pixel arrays hold width * height bytes, row by row without gaps;
// fill is either empty or the same size as coverage. x and y mean nothing until packRows has run.
struct Glyph {
    char32_t id = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    std::vector<unsigned char> coverage;
    std::vector<unsigned char> fill; // with an outline: how white each pixel is (coverage is then the outline's)
    int x = 0;
    int y = 0;
};

std::string ftReason(FT_Error error)
{
    // FreeType can be built without its message texts and then returns null here, so the number
    // stands in.
    const char* text = FT_Error_String(error);
    return text ? text : "FreeType error " + std::to_string(error);
}

// Owns the FreeType library. When the constructor throws, the destructor does not run, so a handle
// that never opened is not released.
struct Library {
    FT_Library handle = nullptr;
    Library()
    {
        if (const FT_Error error = FT_Init_FreeType(&handle))
            throw std::runtime_error("FreeType cannot start: " + ftReason(error));
    }
    ~Library() { FT_Done_FreeType(handle); }
};

// Owns the first face (index 0) of a font file. It has to be destroyed before its library, which
// frees the faces still open in it.
struct Face {
    FT_Face handle = nullptr;
    Face(FT_Library library, const std::string& path)
    {
        if (const FT_Error error = FT_New_Face(library, path.c_str(), 0, &handle))
            throw std::runtime_error("Unreadable font file [" + path + "]: " + ftReason(error));
    }
    ~Face() { FT_Done_Face(handle); }
};

// Makes text fit for an attribute in double quotes. Working character by character keeps the added
// ampersands from being escaped again: A&B becomes A&amp;B.
std::string xmlEscaped(const std::string& text)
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

constexpr std::uint32_t INK = 0x1E2230;

/// The colour between ink (0) and white (255).
std::uint32_t inkToWhite(unsigned char white)
{
    std::uint32_t rgb = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t ink = (INK >> shift) & 0xFF;
        // Mixes one channel, with 127 added to round to the nearest value. Red 30 at white 128
        // gives (30 * 127 + 255 * 128 + 127) / 255 = 143. The result never passes 255, so it
        // cannot spill into the next channel.
        rgb |= ((ink * (255 - white) + 255 * white + 127) / 255) << shift;
    }
    return rgb;
}

/// Grows the glyph by `width` on every side: its coverage becomes the greatest coverage within
/// a disc of that radius (the outline), and the glyph's own coverage is kept as its fill.
void addOutline(Glyph& glyph, int width)
{
    // A glyph without pixels, such as a space, still becomes a transparent box of 2 * width on
    // each side.
    const int w = glyph.width + 2 * width, h = glyph.height + 2 * width;
    std::vector<unsigned char> fill(static_cast<std::size_t>(w) * h, 0), outline(fill.size(), 0);
    for (int row = 0; row < glyph.height; ++row)
        for (int col = 0; col < glyph.width; ++col)
            fill[static_cast<std::size_t>(row + width) * w + col + width] =
                glyph.coverage[static_cast<std::size_t>(row) * glyph.width + col];
    // The extra half pixel rounds the disc off: at width 2 the limit is 6.25, so an offset of (2,
    // 1) with 5 counts and (2, 2) with 8 does not.
    const double reach = width + 0.5;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            int best = 0;
            for (int dy = -width; dy <= width; ++dy)
                for (int dx = -width; dx <= width; ++dx) {
                    const int r = row + dy, c = col + dx;
                    if (r < 0 || c < 0 || r >= h || c >= w || dx * dx + dy * dy > reach * reach)
                        continue;
                    best = std::max<int>(best, fill[static_cast<std::size_t>(r) * w + c]);
                }
            outline[static_cast<std::size_t>(row) * w + col] = static_cast<unsigned char>(best);
        }
    glyph.width = w;
    glyph.height = h;
    // The box starts `width` pixels further left and up, which leaves the glyph's own pixels where
    // they were. The advance grows by one width, not two, so the outlines of neighbours may
    // overlap.
    glyph.xOffset -= width;
    glyph.yOffset -= width;
    glyph.xAdvance += width;
    glyph.coverage = std::move(outline);
    glyph.fill = std::move(fill);
}

// Rows left to right, a new row when the next glyph would cross the page's width; the page
// grows in powers of two until everything fits.
int packRows(std::vector<Glyph>& glyphs, int pageWidth)
{
    // Each call starts afresh and overwrites the earlier positions, so it can be repeated with
    // another width. On a 64 pixel page, glyphs 20 wide land at x 1, 22 and 43; the fourth starts
    // a new row.
    int x = PADDING;
    int y = PADDING;
    int rowHeight = 0;
    for (Glyph& glyph : glyphs) {
        if (x + glyph.width + PADDING > pageWidth) {
            x = PADDING;
            y += rowHeight + PADDING;
            rowHeight = 0;
        }
        glyph.x = x;
        glyph.y = y;
        x += glyph.width + PADDING;
        rowHeight = std::max(rowHeight, glyph.height);
    }
    // The height used, with the padding below the last row.
    return y + rowHeight + PADDING;
}

} // namespace

BakedFont bakeFont(const std::string& ttfPath, const std::string& faceName, int pixelSize,
                   const std::u32string& characters, const std::string& pageFile, int outline)
{
    // The order matters: locals are destroyed in reverse, so the face goes before the library it
    // belongs to.
    Library library;
    Face face(library.handle, ttfPath);
    if (const FT_Error error = FT_Set_Pixel_Sizes(face.handle, 0, static_cast<FT_UInt>(pixelSize)))
        throw std::runtime_error("Cannot size [" + ttfPath + "] to " + std::to_string(pixelSize) + ": " +
                                 ftReason(error));
    const FT_Size_Metrics& metrics = face.handle->size->metrics;
    // Adding 63 before the shift rounds up, so no part of a line is cut: 1180 / 64 = 18.4 becomes
    // 19.
    const int lineHeight = static_cast<int>((metrics.height + 63) >> 6);
    const int base = static_cast<int>((metrics.ascender + 63) >> 6);

    std::u32string ids = characters;
    // unique drops only neighbouring duplicates, hence the sort. It also fixes the order of
    // packing and of the XML.
    std::ranges::sort(ids);
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    std::vector<Glyph> glyphs;
    std::map<char32_t, FT_UInt> indices;
    for (const char32_t id : ids) {
        const FT_UInt index = FT_Get_Char_Index(face.handle, id);
        if (index == 0)
            continue; // the font lacks it
        if (FT_Load_Glyph(face.handle, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
            continue;
        const FT_GlyphSlot slot = face.handle->glyph;
        Glyph glyph;
        glyph.id = id;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        glyph.xOffset = slot->bitmap_left;
        // bitmap_top counts up from the baseline, the description counts down from the top of the
        // line: base 19 and bitmap_top 14 give 5.
        glyph.yOffset = base - slot->bitmap_top;
        glyph.xAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
        // The slot is reused by the next load, so the pixels are copied now. Its rows lie `pitch`
        // bytes apart, which may be more than the width.
        for (int row = 0; row < glyph.height; ++row)
            for (int col = 0; col < glyph.width; ++col)
                glyph.coverage[static_cast<std::size_t>(row) * glyph.width + col] =
                    slot->bitmap.buffer[row * slot->bitmap.pitch + col];
        if (outline > 0)
            addOutline(glyph, outline);
        // Kept for the kerning lookup, which takes glyph indices and not character codes.
        indices[id] = index;
        glyphs.push_back(std::move(glyph));
    }

    int pageWidth = 64;
    int pageHeight = packRows(glyphs, pageWidth);
    // Doubles the width and packs again until the rows are no taller than the page is wide. 2048
    // is still tried; the next doubling throws.
    while (pageHeight > pageWidth) {
        pageWidth *= 2;
        if (pageWidth > MAX_PAGE)
            throw std::runtime_error("The glyphs of [" + ttfPath + "] at " + std::to_string(pixelSize) +
                                     " do not fit a page of " + std::to_string(MAX_PAGE) + " pixels");
        pageHeight = packRows(glyphs, pageWidth);
    }
    // The smallest power of two that holds the rows. It may be less than the width: 60 used rows
    // on a 128 pixel page give 64.
    int height = 1;
    while (height < pageHeight)
        height *= 2;

    BakedFont baked{platform::display::BitmapData(pageWidth, height, 0x00FFFFFF), {}};
    for (const Glyph& glyph : glyphs)
        for (int row = 0; row < glyph.height; ++row)
            for (int col = 0; col < glyph.width; ++col) {
                const std::size_t at = static_cast<std::size_t>(row) * glyph.width + col;
                // Held as 32 unsigned bits because shifting 255 up by 24 would overflow an int.
                const std::uint32_t alpha = glyph.coverage[at];
                // Without an outline the colour is plain white and only alpha varies. With one,
                // alpha covers glyph and outline together, and fill decides how far each pixel
                // goes from ink to white.
                baked.page.setPixel(glyph.x + col, glyph.y + row,
                                    glyph.fill.empty() ? (alpha << 24) | 0xFFFFFF : (alpha << 24) | inkToWhite(glyph.fill[at]));
            }

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\"?>\n<font>\n";
    xml << "  <info face=\"" << xmlEscaped(faceName) << "\" size=\"" << pixelSize << "\"/>\n";
    xml << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << base << "\" scaleW=\"" << pageWidth
        << "\" scaleH=\"" << height << "\" pages=\"1\"/>\n";
    xml << "  <pages><page id=\"0\" file=\"" << xmlEscaped(pageFile) << "\"/></pages>\n";
    xml << "  <chars count=\"" << glyphs.size() << "\">\n";
    for (const Glyph& g : glyphs)
        xml << "    <char id=\"" << static_cast<std::uint32_t>(g.id) << "\" x=\"" << g.x << "\" y=\"" << g.y
            << "\" width=\"" << g.width << "\" height=\"" << g.height << "\" xoffset=\"" << g.xOffset
            << "\" yoffset=\"" << g.yOffset << "\" xadvance=\"" << g.xAdvance << "\" page=\"0\"/>\n";
    xml << "  </chars>\n";

    // Collected apart because the count has to be written before the pairs. A font without kerning
    // still gets the element, with a count of 0.
    std::ostringstream kernings;
    int kerningCount = 0;
    if (FT_HAS_KERNING(face.handle)) {
        // Kerning depends on the order of the two characters, so each pair is asked both ways; the
        // work grows with the square of the glyph count.
        for (const Glyph& first : glyphs)
            for (const Glyph& second : glyphs) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face.handle, indices[first.id], indices[second.id], FT_KERNING_DEFAULT, &delta) != 0)
                    continue;
                // Rounds the size and then restores the sign, so that both directions match: 32
                // gives 1 and -32 gives -1, where a plain shift would give 0 for -32.
                const int amount = static_cast<int>(delta.x >= 0 ? (delta.x + 32) >> 6 : -((-delta.x + 32) >> 6));
                if (amount == 0)
                    continue;
                kernings << "    <kerning first=\"" << static_cast<std::uint32_t>(first.id) << "\" second=\""
                         << static_cast<std::uint32_t>(second.id) << "\" amount=\"" << amount << "\"/>\n";
                ++kerningCount;
            }
    }
    xml << "  <kernings count=\"" << kerningCount << "\">\n" << kernings.str() << "  </kernings>\n</font>\n";
    baked.xml = xml.str();
    return baked;
}

} // namespace tools
