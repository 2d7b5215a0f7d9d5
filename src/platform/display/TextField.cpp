/*
 * Keeps a box of text as a container with a glyph batch and an optional outline as children, and
 * rebuilds both in redraw. The setters only store a value and mark the field dirty; drawing,
 * measuring the text and the flatten event run redraw when the mark is set, so many changes
 * between two frames cost one layout. Fonts come from a table in the current context's data, which
 * the static methods share and which is looked up at each layout, not when the name is set.
 */
#include "platform/display/TextField.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/Event.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/QuadBatch.hpp"

namespace platform::display {

namespace {

using FontTable = std::map<std::string, std::shared_ptr<BitmapFont>>;

std::string lowerCased(std::string name)
{
    // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative numbers,
    // which is undefined.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

/// The fonts of the current GPU context.
FontTable& fonts()
{
    // Makes the table on first use, and again if the slot holds something else. The any_cast to a
    // reference hands out the stored table itself, so changes made by callers stay.
    auto& data = Framework::currentContextData();
    auto [it, added] = data.try_emplace(Framework::BITMAP_FONTS_KEY);
    if (added || !it->second.has_value() || it->second.type() != typeid(FontTable))
        it->second = FontTable{};
    return std::any_cast<FontTable&>(it->second);
}

} // namespace

TextField::TextField(double width, double height, std::string text, std::string fontName, double fontSize,
                     std::uint32_t color)
    : _text(std::move(text)), _fontName(std::move(fontName)), _fontSize(fontSize), _color(color & 0xFFFFFF),
      _boxWidth(width), _boxHeight(height), _glyphs(std::make_shared<QuadBatch>())
{
    _glyphs->setTouchable(false);
    DisplayObjectContainer::addChildAt(_glyphs, 0);
    // A flattened ancestor bakes the glyphs as they are: lay them out first.
    addEventListener(Event::FLATTEN, EventListener::keyed(this, "redraw", [this](Event&) {
                         if (_dirty)
                             redraw();
                     }));
}

TextField::~TextField() = default;

std::string TextField::registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name)
{
    if (!font)
        return name;
    // Settled before the font is moved into the table, since its own name may be needed.
    const std::string used = name.empty() ? font->name() : name;
    fonts()[lowerCased(used)] = std::move(font);
    return used;
}

void TextField::unregisterBitmapFont(const std::string& name, bool dispose)
{
    FontTable& table = fonts();
    const auto it = table.find(lowerCased(name));
    if (it == table.end())
        return;
    if (dispose && it->second)
        it->second->dispose();
    table.erase(it);
}

std::shared_ptr<BitmapFont> TextField::getBitmapFont(const std::string& name)
{
    const std::string key = lowerCased(name);
    FontTable& table = fonts();
    // The table comes first, so a font registered as "mini" hides the built-in one; that one is
    // found only through a current framework, without which the answer is null.
    if (const auto it = table.find(key); it != table.end())
        return it->second;
    if (key == BitmapFont::MINI)
        if (Framework* framework = Framework::current())
            return framework->miniFont();
    return nullptr;
}

void TextField::setText(const std::string& value)
{
    if (value != _text) {
        _text = value;
        invalidate();
    }
}

void TextField::setFontName(const std::string& value)
{
    if (value != _fontName) {
        _fontName = value;
        invalidate();
    }
}

void TextField::setFontSize(double value)
{
    if (value != _fontSize) {
        _fontSize = value;
        invalidate();
    }
}

void TextField::setColor(std::uint32_t rgb)
{
    // Compares after masking, so a value that differs only in its top byte causes no new layout.
    if ((rgb & 0xFFFFFF) != _color) {
        _color = rgb & 0xFFFFFF;
        invalidate();
    }
}

void TextField::setHAlign(const std::string& value)
{
    if (value != _hAlign) {
        _hAlign = value;
        invalidate();
    }
}

void TextField::setVAlign(const std::string& value)
{
    if (value != _vAlign) {
        _vAlign = value;
        invalidate();
    }
}

void TextField::setAutoScale(bool value)
{
    if (value != _autoScale) {
        _autoScale = value;
        invalidate();
    }
}

void TextField::setKerning(bool value)
{
    if (value != _kerning) {
        _kerning = value;
        invalidate();
    }
}

void TextField::setLeading(double value)
{
    if (value != _leading) {
        _leading = value;
        invalidate();
    }
}

void TextField::setKerningValue(double value)
{
    if (value != _kerningValue) {
        _kerningValue = value;
        invalidate();
    }
}

void TextField::setMonospacing(double value)
{
    if (value != _monospacing) {
        _monospacing = value;
        invalidate();
    }
}

void TextField::setBorder(bool value)
{
    if (value != _border) {
        _border = value;
        invalidate();
    }
}

void TextField::setWidth(double value)
{
    // The value is in the parent's space, so the scale is taken out: width 100 at scaleX 2 or -2
    // gives a box of 50. At scale 0 the value is taken as it is, to avoid dividing by zero.
    const double scale = std::abs(scaleX());
    _boxWidth = scale > 0 ? value / scale : value;
    invalidate();
}

void TextField::setHeight(double value)
{
    const double scale = std::abs(scaleY());
    _boxHeight = scale > 0 ? value / scale : value;
    invalidate();
}

void TextField::redraw()
{
    _dirty = false;
    _glyphs->reset();
    if (!_text.empty()) {
        std::shared_ptr<BitmapFont> font = getBitmapFont(_fontName);
        // Falls back without touching _fontName, so the wanted font is used at the next layout
        // once it is registered.
        if (!font)
            font = getBitmapFont(BitmapFont::MINI);
        if (font)
            font->fillQuadBatch(*_glyphs, _boxWidth, _boxHeight, _text, _fontSize, _color, _hAlign, _vAlign,
                                _autoScale, _kerning, _leading, _kerningValue, _monospacing);
    }
    if (_outline) {
        DisplayObjectContainer::removeChild(_outline.get(), true);
        _outline.reset();
    }
    if (_border) {
        _outline = std::make_shared<DisplayObjectContainer>();
        _outline->setTouchable(false);
        const double w = _boxWidth, h = _boxHeight;
        // Each row is x, y, width and height: top, bottom, left, right. The sides leave out the
        // rows that the top and bottom cover, so no corner is drawn twice: a box of 100 by 20 gets
        // sides 18 high. At height 2 they come to 0 and are skipped.
        const double edges[4][4] = {{0, 0, w, 1}, {0, h - 1, w, 1}, {0, 1, 1, h - 2}, {w - 1, 1, 1, h - 2}};
        for (const auto& e : edges) {
            if (e[2] <= 0 || e[3] <= 0)
                continue;
            auto quad = std::make_shared<Quad>(e[2], e[3], _color);
            quad->setX(e[0]);
            quad->setY(e[1]);
            _outline->addChild(quad);
        }
        DisplayObjectContainer::addChild(_outline);
    }
}

Rectangle TextField::textBounds()
{
    if (_dirty)
        redraw();
    return _glyphs->getBounds(this);
}

Rectangle TextField::getBounds(const DisplayObject* targetSpace) const
{
    return getTransformationMatrix(targetSpace).transformRect({0, 0, _boxWidth, _boxHeight});
}

DisplayObject* TextField::hitTest(const Point& localPoint, bool forTouch)
{
    // Hidden or untouchable fields are passed over only for touches; a plain hit test still finds
    // them.
    if (forTouch && (!visible() || !touchable()))
        return nullptr;
    return Rectangle{0, 0, _boxWidth, _boxHeight}.contains(localPoint) ? this : nullptr;
}

void TextField::render(RenderSupport& support, double parentAlpha)
{
    if (isDisposed())
        return;
    if (_dirty)
        redraw();
    DisplayObjectContainer::render(support, parentAlpha);
}

void TextField::dispose()
{
    _outline.reset();
    _glyphs->reset();
    DisplayObjectContainer::dispose();
}

} // namespace platform::display
