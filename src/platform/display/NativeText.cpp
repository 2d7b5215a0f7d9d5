/*
 * Lays out text in one format and draws it into a bitmap with SDL_ttf. Setters that affect the
 * layout invalidate it, and the size getters, caretPosition and draw each start with layOut, which
 * works only when the layout is out of date. Lines are ranges of code points with their measured
 * widths, and each run is encoded back to UTF-8 when SDL_ttf has to measure or render it. The font
 * is fetched again through font() for each of these operations, which also restores this text's
 * style on it.
 */
#include "platform/display/NativeText.hpp"

#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "platform/display/Utf8.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

bool isLineBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

/// The SDL surface deleter, for surfaces SDL_ttf hands over.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// Clamps a pixel coordinate that may lie far outside any bitmap (a box 2^31 wide).
int toPixel(double value)
{
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    // Rounding goes down, so -0.5 becomes -1.
    return static_cast<int>(std::clamp(std::floor(value), -1.0e9, 1.0e9));
}

} // namespace

NativeText::NativeText(std::shared_ptr<NativeFonts> fonts) : _fonts(std::move(fonts))
{
    if (!_fonts)
        throw runtime::Error("A native text renderer needs a font library");
}

void NativeText::setFormat(const NativeTextFormat& format)
{
    // The size is judged as it will be rounded for the font: 0.5 rounds to 1 and passes, 0.4
    // rounds to 0 and throws. A throw leaves the old format in place.
    if (!std::isfinite(format.size) || std::lround(format.size) < 1 || format.size > MAX_FONT_SIZE)
        throw runtime::Error(fmt::format("Invalid font size [{}]", format.size));
    if (format != _format) {
        _format = format;
        invalidate();
    }
}

void NativeText::setWidth(double value)
{
    if (value != _width) {
        _width = value;
        invalidate();
    }
}

void NativeText::setHeight(double value)
{
    _height = value; // the height only clips; the layout does not depend on it
}

void NativeText::setWordWrap(bool value)
{
    if (value != _wordWrap) {
        _wordWrap = value;
        invalidate();
    }
}

void NativeText::setEmbedFonts(bool value)
{
    if (value != _embedFonts) {
        _embedFonts = value;
        invalidate();
    }
}

void NativeText::setText(const std::string& text)
{
    if (text != _text) {
        _text = text;
        // Decoded once, so line ranges and caret indices count code points, not bytes.
        _codePoints = Utf8::decode(text);
        invalidate();
    }
}

double NativeText::textWidth()
{
    layOut();
    return _textWidth;
}

double NativeText::textHeight()
{
    layOut();
    return _textHeight;
}

int NativeText::numLines()
{
    layOut();
    return static_cast<int>(_lines.size());
}

double NativeText::lineHeight()
{
    layOut();
    return _lineHeight;
}

TTF_Font* NativeText::font()
{
    const auto face = _fonts->face(_format.font, _format.bold, _format.italic,
                                   static_cast<int>(std::lround(_format.size)), _embedFonts);
    if (!face)
        return nullptr;
    // Fonts are shared by every renderer of the library: set the style at each use.
    const int style = face->syntheticStyle | (_format.underline ? TTF_STYLE_UNDERLINE : 0);
    // Changing the style makes SDL_ttf drop its cached glyphs, so it is set only when it differs.
    if (TTF_GetFontStyle(face->font) != style)
        TTF_SetFontStyle(face->font, style);
    if (TTF_GetFontKerning(face->font) != (_format.kerning ? 1 : 0))
        TTF_SetFontKerning(face->font, _format.kerning ? 1 : 0);
    return face->font;
}

int NativeText::measure(TTF_Font* font, std::size_t begin, std::size_t end) const
{
    if (begin >= end)
        return 0;
    // The run is measured as a whole, because kerning makes its width differ from the sum of its
    // characters.
    const std::string run = Utf8::encode(std::u32string_view(_codePoints).substr(begin, end - begin));
    int w = 0, h = 0;
    // A run that cannot be measured counts as 0 wide.
    if (TTF_SizeUTF8(font, run.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

void NativeText::breakParagraph(TTF_Font* font, std::size_t begin, std::size_t end, double limit)
{
    // An empty paragraph still gets a line, of width 0, so blank lines take up height.
    if (!_wordWrap || begin == end) {
        _lines.push_back({begin, end, measure(font, begin, end)});
        return;
    }
    std::size_t start = begin;
    while (start < end) {
        // Take whole words while the line fits.
        std::size_t fitted = start;
        int fittedWidth = 0;
        std::size_t i = start;
        // Each step adds the spaces before a word and the word itself, and measures again from the
        // start of the line: "aa bb" is tried as "aa", then as "aa bb".
        while (i < end) {
            std::size_t j = i;
            while (j < end && _codePoints[j] == U' ')
                ++j;
            while (j < end && _codePoints[j] != U' ')
                ++j;
            const int w = measure(font, start, j);
            if (w > limit && fitted > start)
                break;
            // Not even the first word fits. Leaving fitted at start sends it to the split by
            // characters below.
            if (w > limit) {
                fitted = start;
                break;
            }
            fitted = j;
            fittedWidth = w;
            i = j;
        }
        if (fitted == start) {
            // A word wider than the line: as many of its characters as fit, at least one.
            // The count grows by doubling, then halves back, so a long word costs n log n.
            std::size_t good = 1;
            // `good` is a count that is accepted and `bad` one that is too large, at first one
            // past the rest of the paragraph. With 10 characters of width 10 and a limit of 55,
            // doubling accepts 2 and 4 and rejects 8, then halving rejects 6 and accepts 5. `good`
            // starts at 1 unmeasured, so the loop advances even when no character fits.
            std::size_t bad = end - start + 1;
            for (std::size_t n = 2; n < bad; n *= 2) {
                if (measure(font, start, start + n) <= limit)
                    good = n;
                else {
                    bad = n;
                    break;
                }
            }
            while (bad - good > 1) {
                const std::size_t mid = good + (bad - good) / 2;
                if (measure(font, start, start + mid) <= limit)
                    good = mid;
                else
                    bad = mid;
            }
            fitted = start + good;
            fittedWidth = measure(font, start, fitted);
            _lines.push_back({start, fitted, fittedWidth});
            start = fitted;
            continue;
        }
        // Spaces where the line breaks belong to neither line.
        std::size_t lineEnd = fitted;
        while (lineEnd > start && _codePoints[lineEnd - 1] == U' ')
            --lineEnd;
        // The width is measured again only if spaces were cut off, as fittedWidth includes them.
        _lines.push_back({start, lineEnd, lineEnd == fitted ? fittedWidth : measure(font, start, lineEnd)});
        start = fitted;
        // Trailing spaces that did not fit are passed over here, so at the end of a paragraph they
        // open no further line.
        while (start < end && _codePoints[start] == U' ')
            ++start;
    }
}

void NativeText::layOut()
{
    if (_laidOut)
        return;
    // Set before the font is looked up, so a missing font leaves an empty layout that is not tried
    // again until the next invalidation.
    _laidOut = true;
    _lines.clear();
    _lineHeight = 0;
    _textWidth = 0;
    _textHeight = 0;
    TTF_Font* f = font();
    if (!f)
        return;
    _lineHeight = TTF_FontHeight(f);
    // Empty text has a line height but no lines, and its text height stays 0.
    if (_codePoints.empty())
        return;
    const double limit = _width - 2 * MARGIN;
    std::size_t begin = 0;
    // Runs one step past the last character so that the end of the text closes the last paragraph.
    // "a\n" therefore has two lines, the second one empty.
    for (std::size_t i = 0; i <= _codePoints.size(); ++i) {
        if (i < _codePoints.size() && !isLineBreak(_codePoints[i]))
            continue;
        breakParagraph(f, begin, i, limit);
        // A CR and LF pair is one break: in "a\r\nb" the paragraphs are [0, 1) and [3, 4).
        if (i + 1 < _codePoints.size() && _codePoints[i] == U'\r' && _codePoints[i + 1] == U'\n')
            ++i;
        begin = i + 1;
    }
    for (const Line& line : _lines)
        _textWidth = std::max(_textWidth, line.width);
    const int n = static_cast<int>(_lines.size());
    // Leading goes between lines only: 3 lines of height 20 with leading 2 are 64 high.
    _textHeight = n * _lineHeight + (n - 1) * _format.leading;
}

double NativeText::lineX(const Line& line) const
{
    // A centred or right-aligned line wider than this inner width starts left of the margin.
    const double inner = _width - 2 * MARGIN;
    switch (_format.align) {
    case TextAlign::Center: return std::floor(MARGIN + (inner - line.width) / 2);
    case TextAlign::Right: return std::floor(MARGIN + inner - line.width);
    case TextAlign::Left: break;
    }
    return MARGIN;
}

Point NativeText::caretPosition(std::size_t index)
{
    layOut();
    index = std::min(index, _codePoints.size());
    // Without lines the caret stands where an empty line would start in the current alignment.
    if (_lines.empty())
        return {lineX(Line{}), MARGIN};
    std::size_t row = 0;
    // An index at the start of a line belongs to that line, not to the end of the one above. With
    // "aa bb" wrapped into [0, 2) and [3, 5), index 2 is the end of the first row and 3 the start
    // of the second.
    while (row + 1 < _lines.size() && index >= _lines[row + 1].begin)
        ++row;
    const Line& line = _lines[row];
    TTF_Font* f = font();
    // Spaces dropped at a line break lie past line.end, so the caret stops at the end of the
    // visible text.
    const double x = lineX(line) + (f ? measure(f, line.begin, std::min(index, line.end)) : 0);
    return {x, MARGIN + static_cast<double>(row) * (_lineHeight + _format.leading)};
}

void NativeText::draw(BitmapData& target, double tx, double ty)
{
    layOut();
    if (_lines.empty() || target.empty())
        return;
    TTF_Font* f = font();
    if (!f)
        return;
    const int boxX = toPixel(tx), boxY = toPixel(ty);
    // The visible area is the text box cut to the bitmap, so the pixel loops need no bounds checks
    // of their own. A negative width or height leaves nothing to draw.
    const int clipX0 = std::max(boxX, 0), clipY0 = std::max(boxY, 0);
    const int clipX1 = std::min(target.width(), toPixel(boxX + std::max(_width, 0.0)));
    const int clipY1 = std::min(target.height(), toPixel(boxY + std::max(_height, 0.0)));
    if (clipX0 >= clipX1 || clipY0 >= clipY1)
        return;
    const SDL_Color color{static_cast<Uint8>(_format.color >> 16), static_cast<Uint8>(_format.color >> 8),
                          static_cast<Uint8>(_format.color), 255};
    for (std::size_t row = 0; row < _lines.size(); ++row) {
        const Line& line = _lines[row];
        const int top = boxY + toPixel(MARGIN + static_cast<double>(row) * (_lineHeight + _format.leading));
        if (top >= clipY1)
            break;
        if (line.begin == line.end || top + _lineHeight <= clipY0)
            continue;
        const std::string run =
            Utf8::encode(std::u32string_view(_codePoints).substr(line.begin, line.end - line.begin));
        SurfacePtr rendered(TTF_RenderUTF8_Blended(f, run.c_str(), color));
        if (!rendered)
            continue; // a line of glyphs with no area (spaces only)
        // Converted so that the loop below can rely on 32-bit pixels with alpha in the top byte.
        SurfacePtr surface(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!surface)
            continue;
        const int left = boxX + toPixel(lineX(line));
        const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
        const int y0 = std::max(top, clipY0), y1 = std::min(top + surface->h, clipY1);
        const int x0 = std::max(left, clipX0), x1 = std::min(left + surface->w, clipX1);
        for (int y = y0; y < y1; ++y) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(pixels + (y - top) * surface->pitch);
            std::uint8_t* dst = target.data() + (static_cast<std::size_t>(y) * target.width() + x0) * 4;
            for (int x = x0; x < x1; ++x, dst += 4) {
                const std::uint32_t argb = src[x - left];
                const std::uint32_t a = argb >> 24;
                if (a == 0)
                    continue;
                const std::uint32_t rgb[3] = {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF};
                const std::uint32_t da = dst[3];
                // With opaque text or a transparent target the text colour is copied unmixed. The
                // alpha formula then gives 255 or a.
                if (a == 255 || da == 0) {
                    dst[0] = static_cast<std::uint8_t>(rgb[0]);
                    dst[1] = static_cast<std::uint8_t>(rgb[1]);
                    dst[2] = static_cast<std::uint8_t>(rgb[2]);
                    dst[3] = static_cast<std::uint8_t>(a + da * (255 - a) / 255);
                    continue;
                }
                // Straight colours composited over straight colours: weigh each by its alpha.
                const std::uint32_t below = da * (255 - a) / 255;
                // Never 0 here, since a is at least 1. White at alpha 128 over opaque black gives
                // below = 127, outA = 255 and a colour of (255 * 128 + 127) / 255 = 128.
                const std::uint32_t outA = a + below;
                for (int c = 0; c < 3; ++c)
                    dst[c] = static_cast<std::uint8_t>((rgb[c] * a + dst[c] * below + outA / 2) / outA);
                dst[3] = static_cast<std::uint8_t>(outA);
            }
        }
    }
}

} // namespace platform::display
