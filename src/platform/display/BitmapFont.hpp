#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapChar.hpp"
#include "platform/display/Texture.hpp"
#include "platform/runtime/Object.hpp"

namespace platform::display {

class QuadBatch;

/// A font whose glyphs are regions of one page texture, read from the XML form of a
/// bitmap-font description:
///
///     <font>
///       <info face="Title" size="32"/>
///       <common lineHeight="38" base="30"/>
///       <pages><page id="0" file="title.png"/></pages>
///       <chars><char id="65" x="0" y="0" width="20" height="26" xoffset="1" yoffset="4" xadvance="21"/></chars>
///       <kernings><kerning first="65" second="86" amount="-2"/></kernings>
///     </font>
///
/// It lays text out into quads: word wrap inside a box, shrinking to fit, alignment, extra
/// leading, a kerning adjustment and fixed-width characters. The font owns its texture
/// (dispose() disposes it); its glyphs share it.
class BitmapFont : public runtime::Object {
public:
    /// Font size meaning "the font's own size".
    static constexpr double NATIVE_SIZE = -1;
    /// Largest size a font description may give; a larger one is refused when it is read.
    static constexpr double MAX_SIZE = 4096;
    /// Largest size a shrinking layout starts from; a larger size asked for starts here.
    static constexpr double MAX_SHRINK_FROM = 1e9;
    /// The name of the small built-in font.
    static inline const std::string MINI = "mini";

    /// One glyph placed by the layout: its top-left corner in the box and its scale.
    struct CharLocation {
        std::shared_ptr<BitmapChar> bitmapChar;
        double x = 0;
        double y = 0;
        double scale = 1;
    };

    /// Reads the description; throws DataError "Invalid bitmap font XML: <reason>" when it is
    /// no XML, its root element is not "font", or its size is beyond MAX_SIZE.
    BitmapFont(std::shared_ptr<Texture> texture, const std::string& xml);

    /// The face name ("info" face), the size the glyphs were drawn at, the distance between
    /// lines and from the line's top to the baseline, in points.
    const std::string& name() const { return _name; }
    double size() const { return _size; }
    double lineHeight() const { return _lineHeight; }
    double baseline() const { return _baseline; }
    const std::shared_ptr<Texture>& texture() const { return _texture; }

    std::shared_ptr<BitmapChar> getChar(int charId) const;
    void addChar(int charId, std::shared_ptr<BitmapChar> bitmapChar);
    std::vector<int> getCharIds() const;

    /// Places the glyphs of `text` (UTF-8) in a box of width by height points and gives where
    /// each one goes. Lines break at "\n" and, when a word would cross the right edge, before
    /// that word (a word wider than the box is broken where it crosses). fontSize is in points
    /// (NATIVE_SIZE or any negative value: that many times the font's own size). With autoScale
    /// the size shrinks by whole points, down to 1, to the largest that fits every line without
    /// breaking a word (found by halving, so any size ends quickly); without it, lines below the box are dropped, the first line always stays.
    /// hAlign "left", "center" or "right" and vAlign "top", "center" or "bottom" place the text
    /// by the font's metrics, not by its glyphs' ink: each line on its own horizontally, from
    /// the pen's start to the end of its last glyph's advance (a trailing space does not count;
    /// each glyph sits at its offset from the pen); the block as a whole vertically, its lines
    /// lineHeight() and the leading apart (each glyph at its offset below its line's top, so
    /// baselines lie baseline() below it); shifts are whole points (rounded down). A glyph thus
    /// keeps its place whatever text is beside it; the glyphs' own bounds give the text's
    /// extent. `kerning` applies the font's kerning pairs; `leading` adds that many points
    /// between lines, `kerningValue` that many points after every character; monospacing above
    /// 0 makes every character exactly that many points wide, its glyph centred in its cell
    /// (kerning pairs and kerningValue do not apply then). Characters the font lacks are left out.
    /// Throws runtime::Error "Invalid horizontal align: x" / "Invalid vertical align: x".
    std::vector<CharLocation> arrangeChars(double width, double height, const std::string& text,
                                           double fontSize = NATIVE_SIZE, const std::string& hAlign = "center",
                                           const std::string& vAlign = "center", bool autoScale = true,
                                           bool kerning = true, double leading = 0, double kerningValue = 0,
                                           double monospacing = 0) const;

    /// Lays the text out as arrangeChars does and adds one quad per glyph to the batch, each
    /// showing its glyph's image tinted with `color` (0xRRGGBB).
    void fillQuadBatch(QuadBatch& batch, double width, double height, const std::string& text,
                       double fontSize = NATIVE_SIZE, std::uint32_t color = 0xFFFFFF,
                       const std::string& hAlign = "center", const std::string& vAlign = "center",
                       bool autoScale = true, bool kerning = true, double leading = 0, double kerningValue = 0,
                       double monospacing = 0) const;

    void dispose();

private:
    struct Layout;
    bool layoutAt(double fontSize, double width, double height, const std::vector<int>& ids, bool kerning,
                  double leading, double kerningValue, double monospacing, Layout& out) const;

    std::shared_ptr<Texture> _texture;
    std::string _name = "unknown";
    double _size = 0;
    double _lineHeight = 0;
    double _baseline = 0;
    std::map<int, std::shared_ptr<BitmapChar>> _chars;
};

} // namespace platform::display
