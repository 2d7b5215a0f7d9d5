#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.hpp"

namespace platform::display {

class BitmapFont;
class QuadBatch;

/// The framework's plain text field: a box of a given size that shows a text in a bitmap font,
/// laid out as BitmapFont::arrangeChars describes (word wrap, alignment in the box, shrinking
/// under autoScale, kerning, leading, a kerning value and monospacing), tinted with one colour
/// and, when asked, with a one-point outline of the box. Buttons use it for their labels.
///
/// Fonts are registered by name, compared without regard to case, in the data store of the
/// current framework's GPU context, so that they go with the context that holds their pages;
/// the built-in "mini" font is always there. A field whose font is not registered draws in
/// "mini", scaled to its size. The glyphs are laid out again lazily, when the field is drawn,
/// measured or flattened after a change. The field measures and is hit as its box; its
/// children (the glyphs and the outline) are its own.
class TextField : public DisplayObjectContainer {
public:
    /// `fontSize` in points; BitmapFont::NATIVE_SIZE: the font's own size.
    TextField(double width, double height, std::string text = "", std::string fontName = "mini",
              double fontSize = 12, std::uint32_t color = 0x000000);
    ~TextField() override;

    /// Registers the font under `name` (the font's own name when empty), replacing without
    /// disposing one registered under that name before; returns the name used, as given.
    static std::string registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name = "");
    /// Forgets the font of that name, disposing it (its page) when asked.
    static void unregisterBitmapFont(const std::string& name, bool dispose = true);
    /// The font registered under that name, the built-in one for "mini" unless another was
    /// registered so, or null.
    static std::shared_ptr<BitmapFont> getBitmapFont(const std::string& name);

    const std::string& text() const { return _text; }
    void setText(const std::string& value);
    const std::string& fontName() const { return _fontName; }
    void setFontName(const std::string& value);
    double fontSize() const { return _fontSize; }
    void setFontSize(double value);
    /// 0xRRGGBB.
    std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t rgb);
    /// "left", "center" (the default) or "right"; checked when the text is laid out.
    const std::string& hAlign() const { return _hAlign; }
    void setHAlign(const std::string& value);
    /// "top", "center" (the default) or "bottom".
    const std::string& vAlign() const { return _vAlign; }
    void setVAlign(const std::string& value);
    /// Shrinks the text until it fits the box (off by default).
    bool autoScale() const { return _autoScale; }
    void setAutoScale(bool value);
    /// Applies the font's kerning pairs (on by default).
    bool kerning() const { return _kerning; }
    void setKerning(bool value);
    /// Points added between lines.
    double leading() const { return _leading; }
    void setLeading(double value);
    /// Points added after every character.
    double kerningValue() const { return _kerningValue; }
    void setKerningValue(double value);
    /// Above 0: every character exactly that many points wide.
    double monospacing() const { return _monospacing; }
    void setMonospacing(double value);
    /// A one-point outline of the box in the text's colour.
    bool border() const { return _border; }
    void setBorder(bool value);

    /// The box, in the field's own points (width() and height() measure it in the parent's
    /// space, with the field's scale); setting them changes the box, not the scale.
    double boxWidth() const { return _boxWidth; }
    double boxHeight() const { return _boxHeight; }
    void setWidth(double value) override;
    void setHeight(double value) override;

    /// The area the glyphs cover, in the field's own space (empty at the box's origin for no
    /// glyphs).
    Rectangle textBounds();

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    /// The field itself, for a point in its box.
    DisplayObject* hitTest(const Point& localPoint, bool forTouch = false) override;
    void render(RenderSupport& support, double parentAlpha) override;
    void dispose() override;

private:
    void invalidate() { _dirty = true; }
    void redraw();

    std::string _text;
    std::string _fontName;
    double _fontSize;
    std::uint32_t _color;
    std::string _hAlign = "center";
    std::string _vAlign = "center";
    bool _autoScale = false;
    bool _kerning = true;
    double _leading = 0;
    double _kerningValue = 0;
    double _monospacing = 0;
    bool _border = false;
    double _boxWidth;
    double _boxHeight;
    bool _dirty = true;
    std::shared_ptr<QuadBatch> _glyphs;
    std::shared_ptr<DisplayObjectContainer> _outline;
};

} // namespace platform::display
