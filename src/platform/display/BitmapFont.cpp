/*
 * Loads a bitmap font from XML and a page texture, and turns text into positioned glyph quads.
 * Control runs from fillQuadBatch to arrangeChars, which decodes the UTF-8 text, has layoutAt
 * break it into lines, may repeat that at smaller sizes, and then aligns the result. layoutAt
 * works in font units, with the box, leading and spacing divided by the scale; arrangeChars
 * multiplies positions back into box points. The constructor fills the glyph table and metrics
 * that the layout reads, and the working state of a layout stays in a local Layout.
 */
#include "platform/display/BitmapFont.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <pugixml.hpp>

#include "platform/display/Image.hpp"
#include "platform/display/QuadBatch.hpp"
#include "platform/display/SubTexture.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

/// The code points of a UTF-8 text; a malformed byte stands for itself.
std::vector<int> codePoints(const std::string& text)
{
    std::vector<int> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start a
        // sequence, such as a stray continuation byte.
        int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // Also catches a sequence cut off by the end of the text. Only one byte is consumed here
        // and in the check below, so a good character right after a bad byte is still decoded.
        if (length == 0 || i + length > text.size()) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. For C3 A9 the length is 2, C3 & 1F
        // gives 3, and (3 << 6) | 29 gives E9.
        int cp = length == 1 ? b : b & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c >> 6) != 0x2)
                valid = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid) {
            out.push_back(b);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

bool isSpace(int id)
{
    return id == ' ' || id == '\t';
}

} // namespace

/// One placed glyph while laying out: position in font units relative to its line, the
/// horizontal extent that wrapping tests against the box (the glyph, or its cell under
/// monospacing) and where its advance (or cell) ends, which gives its line's width.
struct Placed {
    std::shared_ptr<BitmapChar> bitmapChar;
    double x = 0;
    double y = 0;
    double left = 0;
    double right = 0;
    double advanceEnd = 0;
};

// A line being built: where the next glyph's advance starts, the last character for kerning (-1
// for none, so nothing kerns across a line start), and whether wrapping rather than a line break
// began it.
struct Line {
    std::vector<Placed> chars;
    double pen = 0;
    int previous = -1;
    bool wrapped = false;
};

// Result of one layoutAt call. Glyph positions stay in font units; scale converts them to box
// points.
struct BitmapFont::Layout {
    double scale = 1;
    std::vector<Line> lines;
};

BitmapFont::BitmapFont(std::shared_ptr<Texture> texture, const std::string& xml) : _texture(std::move(texture))
{
    // Checked first because the scale is read from the texture below and every glyph loaded here
    // is a region of it.
    if (!_texture)
        throw runtime::Error("A bitmap font needs a texture");
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(xml.c_str());
    if (!parsed)
        throw runtime::DataError(std::string("Invalid bitmap font XML: ") + parsed.description());
    const pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "font")
        throw runtime::DataError("Invalid bitmap font XML: root element is " + std::string(root.name()));

    // The file's measures are in texture pixels; dividing each by the scale puts them in the units
    // the layout uses. At scale 2, an xadvance of 18 becomes 9.
    const double scale = _texture->scale();
    const pugi::xml_node info = root.child("info");
    _name = info.attribute("face").as_string("unknown");
    _size = std::abs(info.attribute("size").as_double()) / scale;
    // A size past this is no font anyone drew; it is refused here rather than met in a layout.
    if (!(_size <= MAX_SIZE))
        throw runtime::DataError("Invalid bitmap font XML: size " + std::string(info.attribute("size").as_string()) +
                                 " is beyond " + std::to_string(static_cast<int>(MAX_SIZE)) + " points");
    const pugi::xml_node common = root.child("common");
    _lineHeight = common.attribute("lineHeight").as_double() / scale;
    _baseline = common.attribute("base").as_double() / scale;
    // layoutAt divides by the size, so a missing or zero one falls back to the line height, or to
    // 1 when that is not positive either.
    if (_size <= 0)
        _size = _lineHeight > 0 ? _lineHeight : 1;

    // Missing elements and attributes read as empty or 0 in pugixml, so a sparse file loads
    // without errors here.
    for (const pugi::xml_node c : root.child("chars").children("char")) {
        const int id = c.attribute("id").as_int();
        const Rectangle region{c.attribute("x").as_double() / scale, c.attribute("y").as_double() / scale,
                               c.attribute("width").as_double() / scale, c.attribute("height").as_double() / scale};
        auto glyph = std::make_shared<SubTexture>(_texture, region);
        addChar(id, std::make_shared<BitmapChar>(id, std::move(glyph), c.attribute("xoffset").as_double() / scale,
                                                 c.attribute("yoffset").as_double() / scale,
                                                 c.attribute("xadvance").as_double() / scale));
    }
    // Runs after the glyphs are loaded, because each amount is stored on the second glyph of its
    // pair, keyed by the first. A pair whose second glyph is not in the font is skipped.
    for (const pugi::xml_node k : root.child("kernings").children("kerning")) {
        const auto second = getChar(k.attribute("second").as_int());
        if (second)
            second->addKerning(k.attribute("first").as_int(), k.attribute("amount").as_double() / scale);
    }
}

std::shared_ptr<BitmapChar> BitmapFont::getChar(int charId) const
{
    const auto it = _chars.find(charId);
    return it == _chars.end() ? nullptr : it->second;
}

void BitmapFont::addChar(int charId, std::shared_ptr<BitmapChar> bitmapChar)
{
    // An id that is already present has its glyph replaced.
    _chars[charId] = std::move(bitmapChar);
}

std::vector<int> BitmapFont::getCharIds() const
{
    std::vector<int> ids;
    for (const auto& [id, c] : _chars)
        ids.push_back(id);
    return ids;
}

// Breaks the text into lines at one font size and returns whether all of it fitted: no word had to
// be broken and no line passed the bottom of the box. The output is filled in either case, so a
// caller can use a layout that did not fit.
bool BitmapFont::layoutAt(double fontSize, double width, double height, const std::vector<int>& ids, bool kerning,
                          double leading, double kerningValue, double monospacing, Layout& out) const
{
    // A font of size 16 set at 32 points has scale 2, so a box 100 points wide is 50 units here.
    const double scale = fontSize / _size;
    const double boxWidth = width / scale;
    const double boxHeight = height / scale;
    const double extra = kerningValue / scale;
    const double cell = monospacing > 0 ? monospacing / scale : 0;
    // Absorbs rounding from the divisions above, so that text exactly as wide or tall as the box
    // still fits.
    constexpr double eps = 1e-9;
    bool fits = true;

    out.scale = scale;
    // There is at least one line from the start, which the calls to back() below depend on.
    // Assigning also clears an earlier result when the same Layout is reused.
    out.lines.assign(1, Line{});

    auto place = [&](Line& line, const std::shared_ptr<BitmapChar>& c) {
        Placed p;
        p.bitmapChar = c;
        if (cell > 0) {
            // Centres the advance within the cell. With a cell of 10, an advance of 6, an offset
            // of 1 and the pen at 20, x is 20 + 2 + 1 = 23 and the pen moves to 30. Kerning and
            // extra spacing play no part.
            p.x = line.pen + (cell - c->xAdvance()) / 2 + c->xOffset();
            p.left = line.pen;
            p.right = line.pen + cell;
            p.advanceEnd = p.right;
            line.pen += cell;
        } else {
            // Kerning moves the pen before the glyph is placed, so it shifts this glyph and all
            // after it on the line.
            if (kerning && line.previous >= 0)
                line.pen += c->getKerning(line.previous);
            p.x = line.pen + c->xOffset();
            p.left = p.x;
            p.right = p.x + c->width();
            // Leaves out the extra spacing, so the spacing after a line's last glyph does not
            // widen the line or put its alignment off.
            p.advanceEnd = line.pen + c->xAdvance();
            line.pen += c->xAdvance() + extra;
        }
        p.y = c->yOffset();
        line.previous = c->charId();
        line.chars.push_back(std::move(p));
    };
    auto newLine = [&](bool wrapped) {
        out.lines.push_back(Line{});
        out.lines.back().wrapped = wrapped;
    };

    std::size_t i = 0;
    while (i < ids.size()) {
        const int id = ids[i];
        if (id == '\n') {
            newLine(false);
            ++i;
            continue;
        }
        if (isSpace(id)) {
            Line& line = out.lines.back();
            const auto c = getChar(id);
            // The space a line was wrapped at does not start the next line.
            if (c && !(line.wrapped && line.chars.empty() && line.pen == 0)) {
                // A space moves the pen but adds no Placed, so trailing spaces neither cause a
                // wrap nor count in the line's width.
                line.pen += cell > 0 ? cell : (kerning && line.previous >= 0 ? c->getKerning(line.previous) : 0) +
                                                  c->xAdvance() + extra;
                line.previous = id;
            }
            ++i;
            continue;
        }
        // A word: the characters up to the next space or line break.
        std::size_t end = i;
        while (end < ids.size() && ids[end] != '\n' && !isSpace(ids[end]))
            ++end;
        std::vector<std::shared_ptr<BitmapChar>> word;
        // Characters the font lacks are dropped here and take up no room.
        for (std::size_t k = i; k < end; ++k)
            if (auto c = getChar(ids[k]))
                word.push_back(std::move(c));
        i = end;
        if (word.empty())
            continue;

        // Takes the line by value, so an attempt that turns out too wide leaves the real line
        // untouched.
        auto tryPlace = [&](Line line) {
            for (const auto& c : word)
                place(line, c);
            return line;
        };
        // Takes the maximum because offsets and kerning can leave an earlier glyph reaching
        // further right than the last. Only glyphs from the given index on are tested, which
        // limits the check to the new word.
        auto rightEdge = [](const Line& line, std::size_t from) {
            double r = -std::numeric_limits<double>::infinity();
            for (std::size_t k = from; k < line.chars.size(); ++k)
                r = std::max(r, line.chars[k].right);
            return r;
        };
        Line& current = out.lines.back();
        const std::size_t before = current.chars.size();
        Line attempt = tryPlace(current);
        if (rightEdge(attempt, before) <= boxWidth + eps) {
            current = std::move(attempt);
            continue;
        }
        // Moving to a new line can only help if this one already holds something. In a box of 50,
        // a word 15 wide with the pen at 40 would end at 55, so it moves down and ends at 15.
        if (!current.chars.empty() || current.pen > 0) {
            // This may reallocate the lines and invalidate the reference to the current one, so
            // the code from here on goes through back().
            newLine(true);
            Line fresh = tryPlace(out.lines.back());
            if (rightEdge(fresh, 0) <= boxWidth + eps) {
                out.lines.back() = std::move(fresh);
                continue;
            }
        }
        // Wider than the box: break the word where it crosses the edge.
        fits = false;
        // Starts on the empty line left by the failed attempt above, or on the current one if that
        // was still empty. The line is fetched again for each glyph because newLine may move the
        // storage.
        for (const auto& c : word) {
            Line& line = out.lines.back();
            Line probe = line;
            place(probe, c);
            // A glyph wider than the whole box is still placed when its line is empty; otherwise
            // it would never find a line to go on.
            if (probe.chars.back().right > boxWidth + eps && !line.chars.empty()) {
                newLine(true);
                place(out.lines.back(), c);
            } else {
                line = std::move(probe);
            }
        }
    }

    // Lines below the box are dropped; the first always stays.
    const double lineStep = _lineHeight + leading / scale;
    // With a line height of 10, a step of 12 and a box 35 high, the second line ends at 22, the
    // third at 34 and the fourth at 46, so three are kept.
    std::size_t kept = 1;
    while (kept < out.lines.size() && kept * lineStep + _lineHeight <= boxHeight + eps)
        ++kept;
    // The first line is kept even when it is too tall for the box, but it still counts as not
    // fitting, so that auto-scaling goes on shrinking.
    if (kept < out.lines.size() || _lineHeight > boxHeight + eps)
        fits = false;
    out.lines.resize(kept);
    // Until now each y was relative to its own line; this makes it relative to the top of the
    // block.
    for (std::size_t l = 0; l < out.lines.size(); ++l)
        for (Placed& p : out.lines[l].chars)
            p.y += static_cast<double>(l) * lineStep;
    return fits;
}

// Lays out the text and returns each glyph's position in box points, with the scale to draw it at.
// The result is empty if there is nothing to draw, but an unknown alignment throws even for empty
// text, as it is checked first.
std::vector<BitmapFont::CharLocation> BitmapFont::arrangeChars(double width, double height, const std::string& text,
                                                               double fontSize, const std::string& hAlign,
                                                               const std::string& vAlign, bool autoScale,
                                                               bool kerning, double leading, double kerningValue,
                                                               double monospacing) const
{
    if (hAlign != "left" && hAlign != "center" && hAlign != "right")
        throw runtime::Error("Invalid horizontal align: " + hAlign);
    if (vAlign != "top" && vAlign != "center" && vAlign != "bottom")
        throw runtime::Error("Invalid vertical align: " + vAlign);
    std::vector<CharLocation> result;
    if (text.empty() || _size <= 0)
        return result;
    // A negative size is a multiple of the font's own: -2 with a font of size 16 gives 32.
    if (fontSize < 0)
        fontSize *= -_size;
    if (fontSize == 0)
        return result;

    const std::vector<int> ids = codePoints(text);
    Layout layout;
    const bool fits = layoutAt(fontSize, width, height, ids, kerning, leading, kerningValue, monospacing, layout);
    if (!fits && autoScale && fontSize > 1) {
        // The sizes tried are the given one less 1, 2, 3, ... points, never below 1, and the
        // first that fits is kept. A smaller size fits wherever a larger one does, so the first
        // is found by halving the steps: a few dozen layouts for any size, where stepping down
        // point by point would take a million for a million-point size, and for ever where
        // subtracting 1 leaves a huge size unchanged.
        const double start = std::min(fontSize, MAX_SHRINK_FROM);
        // From 12.5 the sizes are 11.5, 10.5 and so on down to 1.5, then 1.
        const auto sizeAfter = [start](std::int64_t steps) { return std::max(1.0, start - static_cast<double>(steps)); };
        std::int64_t fewest = 1;
        // Rounding up makes the last step reach size 1: from 12.5 it is 12 steps, and 0.5 is
        // raised to 1.
        std::int64_t most = static_cast<std::int64_t>(std::ceil(start - 1));
        // From size 10 the steps span 1 to 9. If 5 fits, 7 does not and 6 does, the search ends at
        // 4 steps, which is size 6. The last step is never tried itself, so size 1 is taken when
        // no larger one fits.
        while (fewest < most) {
            const std::int64_t middle = fewest + (most - fewest) / 2;
            Layout trial;
            if (layoutAt(sizeAfter(middle), width, height, ids, kerning, leading, kerningValue, monospacing, trial))
                most = middle;
            else
                fewest = middle + 1;
        }
        fontSize = sizeAfter(fewest);
        // The trials went into their own Layout, so the chosen size is laid out once more. The
        // returned flag is ignored: at size 1 the text may still not fit, and what was kept is
        // shown.
        layoutAt(fontSize, width, height, ids, kerning, leading, kerningValue, monospacing, layout);
    }

    // Read from the layout, not from the earlier size, because shrinking may have changed it.
    const double scale = layout.scale;
    const double boxWidth = width / scale;
    const double boxHeight = height / scale;
    // Text made only of spaces, line breaks or characters the font lacks has no glyphs to return.
    if (std::ranges::all_of(layout.lines, [](const Line& line) { return line.chars.empty(); }))
        return result;
    // Lines are placed by the font's metrics, never by their glyphs' ink, so that a glyph keeps
    // its place (its baseline, its offset from the pen) whatever text is beside it: the block
    // is its lines' heights tall, a line as wide as its advances.
    const double lineStep = _lineHeight + leading / scale;
    const double blockHeight = static_cast<double>(layout.lines.size() - 1) * lineStep + _lineHeight;
    // Shifts land on whole points of the box so that glyphs keep their pixel grid.
    auto snapped = [scale](double shift) { return std::floor(shift * scale + 1e-9); };
    const double shiftY = snapped(vAlign == "top"      ? 0
                                  : vAlign == "bottom" ? boxHeight - blockHeight
                                                       : (boxHeight - blockHeight) / 2);
    for (const Line& line : layout.lines) {
        if (line.chars.empty())
            continue;
        double lineWidth = 0;
        // Takes the largest advance end, since negative kerning or advances can leave the last
        // glyph's end short of an earlier one.
        for (const Placed& p : line.chars)
            lineWidth = std::max(lineWidth, p.advanceEnd);
        const double shiftX = snapped(hAlign == "left"    ? 0
                                      : hAlign == "right" ? boxWidth - lineWidth
                                                          : (boxWidth - lineWidth) / 2);
        // The shifts are already in box points, so only the glyph's own position is scaled.
        for (const Placed& p : line.chars)
            result.push_back({p.bitmapChar, p.x * scale + shiftX, p.y * scale + shiftY, scale});
    }
    return result;
}

void BitmapFont::fillQuadBatch(QuadBatch& batch, double width, double height, const std::string& text,
                               double fontSize, std::uint32_t color, const std::string& hAlign,
                               const std::string& vAlign, bool autoScale, bool kerning, double leading,
                               double kerningValue, double monospacing) const
{
    const std::vector<CharLocation> locations =
        arrangeChars(width, height, text, fontSize, hAlign, vAlign, autoScale, kerning, leading, kerningValue,
                     monospacing);
    // The first location supplies the helper's initial texture below, so there must be one.
    if (locations.empty())
        return;
    // One image, moved from glyph to glyph.
    auto helper = std::make_shared<Image>(locations.front().bitmapChar->texture());
    helper->setColor(color);
    for (const CharLocation& location : locations) {
        helper->setTexture(location.bitmapChar->texture());
        // The helper still has the size of the glyph before it, so it is resized after each change
        // of texture.
        helper->readjustSize();
        helper->setX(location.x);
        helper->setY(location.y);
        helper->setScaleX(location.scale);
        helper->setScaleY(location.scale);
        // The helper is changed again on the next pass, so the batch must have taken its geometry
        // by the time this call returns.
        batch.addQuad(*helper, 1, helper->texture(), TextureSmoothing::Bilinear);
    }
}

void BitmapFont::dispose()
{
    // The texture is shared with whoever passed it in and with the glyph regions, so this affects
    // them as well; the glyph table itself stays filled.
    _texture->dispose();
}

} // namespace platform::display
