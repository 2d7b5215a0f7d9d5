/*
 * Draws a bitmap font from a table of text patterns and writes the matching XML description.
 * bitmap() and xml() compute glyph positions from the same grid constants, so the rectangles in
 * the description fall on the pixels drawn. create() pairs that description with a texture
 * supplied by the caller.
 */
#include "platform/display/MiniBitmapFont.hpp"

#include <array>
#include <string_view>

namespace platform::display {

namespace {

// The glyph index is the character code minus kFirst, so the table must stay in character order
// without gaps.
constexpr int kFirst = 32; // ' '
constexpr int kCount = 64; // through '_'
constexpr int kPerRow = 16;
// A cell is one pixel wider and higher than its 3 by 5 glyph, which keeps a blank column and row
// between neighbours. Sixteen cells fill the 64 pixel width, and the four rows take 24 of the 32
// pixels in height.
constexpr int kCellWidth = 4;
constexpr int kCellHeight = 6;

// Five rows of three pixels per glyph, '#' set, from ' ' (32) to '_' (95).
constexpr std::array<std::string_view, kCount> kGlyphs = {
    "...............", // space
    ".#..#..#.....#.", // !
    "#.##.#.........", // "
    "#.#####.#####.#", // #
    ".####..#..####.", // $
    "#....#.#.#....#", // %
    ".#.#.#.#.#.#.##", // &
    ".#..#..........", // '
    "..#.#..#..#...#", // (
    "#...#..#..#.#..", // )
    "...#.#.#.#.#...", // *
    "....#.###.#....", // +
    "..........#.#..", // ,
    "......###......", // -
    ".............#.", // .
    "..#..#.#.#..#..", // /
    "####.##.##.####", // 0
    ".#.##..#..#.###", // 1
    "###..#####..###", // 2
    "###..#.##..####", // 3
    "#.##.####..#..#", // 4
    "####..###..####", // 5
    "####..####.####", // 6
    "###..#..#.#..#.", // 7
    "####.#####.####", // 8
    "####.####..####", // 9
    "....#.....#....", // :
    "....#.....#.#..", // ;
    "..#.#.#...#...#", // <
    "...###...###...", // =
    "#...#...#.#.#..", // >
    "###..#.#.....#.", // ?
    "####.##.##..###", // @
    ".#.#.#####.##.#", // A
    "##.#.###.#.###.", // B
    ".###..#..#...##", // C
    "##.#.##.##.###.", // D
    "####..##.#..###", // E
    "####..##.#..#..", // F
    ".###..#.##.#.##", // G
    "#.##.#####.##.#", // H
    "###.#..#..#.###", // I
    "..#..#..##.#.#.", // J
    "#.##.###.#.##.#", // K
    "#..#..#..#..###", // L
    "#######.##.##.#", // M
    "##.#.##.##.##.#", // N
    ".#.#.##.##.#.#.", // O
    "##.#.###.#..#..", // P
    ".#.#.##.###..##", // Q
    "##.#.###.#.##.#", // R
    ".###...#...###.", // S
    "###.#..#..#..#.", // T
    "#.##.##.##.####", // U
    "#.##.##.##.#.#.", // V
    "#.##.########.#", // W
    "#.##.#.#.#.##.#", // X
    "#.##.#.#..#..#.", // Y
    "###..#.#.#..###", // Z
    "##.#..#..#..##.", // [
    "#..#...#...#..#", // backslash
    ".##..#..#..#.##", // ]
    ".#.#.#.........", // ^
    "............###", // _
};

// Patterns are stored row by row, so x 2, y 1 is character 1 * 3 + 2 = 5. A position past the end
// of a pattern counts as unset.
bool pixel(int glyph, int x, int y)
{
    const std::string_view rows = kGlyphs[static_cast<std::size_t>(glyph)];
    const std::size_t i = static_cast<std::size_t>(y * 3 + x);
    return i < rows.size() && rows[i] == '#';
}

} // namespace

BitmapData MiniBitmapFont::bitmap()
{
    // This size is repeated as scaleW and scaleH in xml(); change them together.
    BitmapData bitmap(64, 32);
    for (int g = 0; g < kCount; ++g) {
        // 'A' has index 65 - 32 = 33, which is column 1 of row 2, so its cell starts at (4, 12).
        const int cx = (g % kPerRow) * kCellWidth, cy = (g / kPerRow) * kCellHeight;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x)
                if (pixel(g, x, y))
                    bitmap.setPixel(cx + x, cy + y, 0xFFFFFFFF);
    }
    return bitmap;
}

std::string MiniBitmapFont::xml()
{
    // The line height of 6 is the 5 pixel glyph and one pixel of space; the base of 5 puts the
    // baseline at the glyph's bottom edge.
    std::string out = "<font><info face=\"" + BitmapFont::MINI +
                      "\" size=\"5\"/><common lineHeight=\"6\" base=\"5\" scaleW=\"64\" scaleH=\"32\" pages=\"1\"/>"
                      "<pages><page id=\"0\" file=\"mini.png\"/></pages><chars>";
    // Takes the character code and the glyph index separately, so that two codes can share one
    // picture. The advance of 4 is the 3 pixel glyph plus a one pixel gap.
    auto glyphEntry = [&](int id, int g) {
        const int cx = (g % kPerRow) * kCellWidth, cy = (g / kPerRow) * kCellHeight;
        out += "<char id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(cx) + "\" y=\"" + std::to_string(cy) +
               "\" width=\"3\" height=\"5\" xoffset=\"0\" yoffset=\"0\" xadvance=\"4\" page=\"0\"/>";
    };
    for (int g = 0; g < kCount; ++g)
        glyphEntry(kFirst + g, g);
    // The table ends before the lower-case letters, so each is mapped to its capital: 'b' gives 98
    // - 97 + 65 - 32 = 34, the index of 'B'.
    for (int c = 'a'; c <= 'z'; ++c)
        glyphEntry(c, c - 'a' + 'A' - kFirst);
    out += "</chars></font>";
    return out;
}

std::shared_ptr<BitmapFont> MiniBitmapFont::create(std::shared_ptr<Texture> texture)
{
    return std::make_shared<BitmapFont>(std::move(texture), xml());
}

} // namespace platform::display
