#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/display/NativeFonts.hpp"
#include "platform/display/NativeTextFormat.hpp"
#include "platform/display/Point.hpp"

namespace platform::display {

/// The runtime's native text renderer: lays a text out in one format inside a box, with a
/// margin of MARGIN pixels on every side, breaking it at line breaks and, with word wrap, at
/// spaces (and inside a word too long for a line), and draws it into a bitmap with TTF fonts.
///
/// With embedded fonts on, only an embedded family is drawn: any other name lays out as
/// nothing (textWidth and textHeight 0), so a caller can tell and switch to device fonts.
/// With them off, the device family of the name is drawn, or the default device font.
///
/// Layout is lazy: a change marks the text, measuring or drawing lays it out again. The
/// renderer shares its font library; the library must live as long as the renderer.
class NativeText {
public:
    /// Pixels between the box's edge and the text, on every side.
    static constexpr double MARGIN = 2;
    /// The largest font size drawn; a glyph of that size is a bitmap of about its square.
    static constexpr double MAX_FONT_SIZE = 1000;

    explicit NativeText(std::shared_ptr<NativeFonts> fonts = NativeFonts::standard());

    NativeFonts& fonts() const { return *_fonts; }

    const NativeTextFormat& format() const { return _format; }
    /// Throws runtime::Error "Invalid font size [x]" for a size that is not a number, below 1
    /// or above MAX_FONT_SIZE (sizes are rounded to whole pixels).
    void setFormat(const NativeTextFormat& format);

    /// The box, in pixels.
    double width() const { return _width; }
    void setWidth(double value);
    double height() const { return _height; }
    void setHeight(double value);

    bool wordWrap() const { return _wordWrap; }
    void setWordWrap(bool value);
    bool embedFonts() const { return _embedFonts; }
    void setEmbedFonts(bool value);

    /// UTF-8; malformed bytes are drawn as U+FFFD. "\n", "\r" and "\r\n" break lines.
    const std::string& text() const { return _text; }
    void setText(const std::string& text);

    /// The width of the widest line and the height of all lines (leading between them
    /// included), margins excluded; 0 and 0 for an empty text or a font that is not there.
    double textWidth();
    double textHeight();
    int numLines();
    /// The height of one line of the format's font (without leading); 0 when no font.
    double lineHeight();

    /// Where the caret stands before the code point at `index` (0 to the number of code points
    /// of the text): x and the top of its line, in the box's space, margins included.
    Point caretPosition(std::size_t index);

    /// Draws the laid-out text over what the bitmap holds, the box's top left corner at
    /// (tx, ty) of the bitmap (cut to whole pixels), clipped to the box. The bitmap keeps its
    /// convention: colour not premultiplied, so that a texture made from it premultiplies it once.
    void draw(BitmapData& target, double tx = 0, double ty = 0);

private:
    struct Line {
        std::size_t begin = 0; // code point indices into _codePoints
        std::size_t end = 0;
        int width = 0;
    };

    void invalidate() { _laidOut = false; }
    void layOut();
    /// The font of the format with its style applied; none when it is not there.
    TTF_Font* font();
    int measure(TTF_Font* font, std::size_t begin, std::size_t end) const;
    void breakParagraph(TTF_Font* font, std::size_t begin, std::size_t end, double limit);
    double lineX(const Line& line) const;

    std::shared_ptr<NativeFonts> _fonts;
    NativeTextFormat _format;
    double _width = 100;
    double _height = 100;
    bool _wordWrap = false;
    bool _embedFonts = false;
    std::string _text;
    std::u32string _codePoints;
    bool _laidOut = false;
    std::vector<Line> _lines;
    int _lineHeight = 0;
    int _textWidth = 0;
    int _textHeight = 0;
};

} // namespace platform::display
