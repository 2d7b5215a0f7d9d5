#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/display/BitmapFont.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/NativeText.hpp"
#include "platform/display/NativeTextFormat.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/QuadBatch.hpp"
#include "platform/display/Texture.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/widget/CharacterMapping.hpp"

namespace tindrel::ui::widget {

/// A font name used at a size inside [min, max] is drawn with the bitmap font `font`
/// (lower-cased). A plain record, never changed once made.
struct FontSizeMapping {
    std::int32_t min = 0;
    std::int32_t max = std::numeric_limits<std::int32_t>::max();
    std::string font;
};

/// The engine's text widget. It shows its text in one of two ways, chosen when its font name or
/// size is set: composed, when a bitmap font serves the name at that size (the glyphs go into a
/// batch of textured quads), or rendered, when none does (the native text renderer draws the
/// text into a bitmap that becomes one 16-bit texture, drawn again by the field after a lost
/// GPU context). Changes only mark the field; it lays its text out again when it is drawn,
/// measured or flattened.
///
/// Class-wide, it keeps the bitmap fonts by lower-cased name and the font size mappings in the
/// data store of the current GPU context, and the character mappings for the whole process.
///
/// Ownership: the field owns its hit area (an invisible quad that is its box, its bounds and its
/// touch area, and its first child), its frame, its glyph batch, its image and that image's
/// texture. The registries share the fonts with whoever loaded them.
class TextField : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";
    static constexpr std::int32_t MAX_BOX = std::numeric_limits<std::int32_t>::max();
    static inline const std::string FONT_NOT_REGISTERED = "Bitmap font not registered: ";
    static inline const std::string INVALID_H_ALIGN = "Invalid horizontal align: ";
    static inline const std::string INVALID_V_ALIGN = "Invalid vertical align: ";
    static inline const std::string NATIVE_FILTERS_ON_BITMAP_FONT =
        "The TextField.nativeFilters property cannot be used on Bitmap fonts.";
    /// The native renderer here draws no filter effects, so a list may name none.
    static inline const std::string UNSUPPORTED_NATIVE_FILTER = "Unsupported native filter effect [";

    /// Stores the font under the lower-cased name (the font's own when empty), replacing without
    /// disposing one there before; returns the name as given or taken from the font.
    static std::string registerBitmapFont(std::shared_ptr<platform::display::BitmapFont> font,
                                          const std::string& name = "");
    /// Appends a range to the font's list of size mappings; entries are never removed.
    static void mapBitmapFontSize(const std::string& fontName, const std::string& substituteName,
                                  std::int32_t minSize = 0, std::int32_t maxSize = MAX_BOX);
    /// The first mapping registered for a font (in any case of letters) wins.
    static void mapCharacterMapping(const std::string& fontName, std::shared_ptr<CharacterMapping> mapping);
    static void unregisterBitmapFont(const std::string& name, bool dispose = true);
    /// With a size, the first size mapping of the name whose range holds it decides: its font,
    /// when registered, is the answer, and no later mapping is tried. Otherwise (no size, no
    /// list, no matching range, or its font missing) the font registered under the name, or null.
    static std::shared_ptr<platform::display::BitmapFont> getBitmapFont(const std::string& name,
                                                                        std::int32_t size = -1);
    /// The size mappings of a font, in the order of registration.
    static std::vector<FontSizeMapping> sizeMappings(const std::string& fontName);
    static std::shared_ptr<CharacterMapping> characterMapping(const std::string& fontName);
    /// Empties both per-context tables and the character mappings and registers the built-in
    /// "mini" font again.
    static void disposeStaticData();

    TextField();
    ~TextField() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::TextField"; }

    /// Sets text, size, colour, centred alignments, kerning on, no auto-size, leading,
    /// monospacing and kerning value, then the font name (which decides the path). The first
    /// call makes the hit area; later ones resize it. Style, auto-scale and batchable stay.
    void setup(std::int32_t width, std::int32_t height, const std::string& text,
               const std::string& fontFamily = "Arial", double fontSize = 14, std::uint32_t fontColor = 0,
               std::int32_t leading = 0, std::int32_t kerningValue = 0, std::int32_t monospacing = 0);
    /// The sprite base's keys (ending in init), then "locId", "width", "height", "fontFamily",
    /// "fontSize", "fontColor", "fontLeading", "fontMonospacing", "fontKerningValue", "border",
    /// "autoScale", "autoSize", "textHAlign" and "textVAlign".
    void setupFromLayout(const Value& itemDescriptor) override;

    void setTextId(const std::string& localizationId, const Value& inserts = {});
    const std::string& text() const { return mText; }
    void setText(const std::string& value);
    /// Sets the text and gives the box back the size read from the layout item.
    void setTextString(const std::string& value);
    const std::string& getText() const { return mText; }

    /// A new field set up like this one (size as measured, text, font, colour, leading, kerning
    /// value, monospacing) with its alignment, position, pivot, scale and rotation.
    std::shared_ptr<TextField> clone() const;
    TextField* textField() { return this; }

    /// Lays the text out again when the field is marked and has a font name.
    void redraw();
    /// Where the laid-out text lies in the field's space (redrawn first when marked).
    Rectangle textBounds();

    /// The box: setting either resizes the hit area and marks the field.
    void setWidth(double value) override;
    void setHeight(double value) override;

    const std::string& fontName() const { return mFontName; }
    /// "mini" registers the built-in font first when no font has that name. Decides the path.
    void setFontName(const std::string& value);
    double fontSize() const { return mFontSize; }
    /// Decides the path.
    void setFontSize(double value);
    /// 0xRRGGBB, also the frame's colour.
    std::uint32_t color() const { return mColor; }
    void setColor(std::uint32_t color) override;
    std::int32_t leading() const { return mLeading; }
    void setLeading(std::int32_t value);
    const std::string& hAlign() const { return mHAlign; }
    /// Throws Error "Invalid horizontal align: x" for anything but "left", "center", "right".
    void setHAlign(const std::string& value);
    const std::string& vAlign() const { return mVAlign; }
    /// Throws Error "Invalid vertical align: x" for anything but "top", "center", "bottom".
    void setVAlign(const std::string& value);
    /// A one-pixel frame around the box in the text colour.
    bool border() const { return mBorder != nullptr; }
    void setBorder(bool value);
    bool bold() const { return mBold; }
    void setBold(bool value);
    bool italic() const { return mItalic; }
    void setItalic(bool value);
    bool underline() const { return mUnderline; }
    void setUnderline(bool value);
    bool kerning() const { return mKerning; }
    void setKerning(bool value);
    std::int32_t kerningValue() const { return mKerningValue; }
    void setKerningValue(std::int32_t value);
    std::int32_t monospacing() const { return mMonospacing; }
    void setMonospacing(std::int32_t value);
    bool autoScale() const { return mAutoScale; }
    void setAutoScale(bool value);
    /// "none", "horizontal", "vertical" or "bothDirections" (not checked).
    const std::string& autoSize() const { return mAutoSize; }
    void setAutoSize(const std::string& value);
    /// The glyph batch draws within its neighbours' draw call whatever its content.
    bool batchable() const { return mBatchable; }
    void setBatchable(bool value);
    /// Effects for rendered text; throws Error on composed text.
    const std::vector<Value>& nativeFilters() const { return mNativeFilters; }
    void setNativeFilters(const std::vector<Value>& filters);

    /// Whether the native renderer draws the text (false: a bitmap font does).
    bool isRenderedText() const { return mIsRenderedText; }
    bool requiresRedraw() const { return mRequiresRedraw; }
    /// The texture of rendered text, or null.
    const std::shared_ptr<platform::display::Texture>& renderedTexture() const { return mTexture; }

    Rectangle getBounds(const platform::display::DisplayObject* targetSpace) const override;
    void render(platform::display::RenderSupport& support, double parentAlpha) override;
    void dispose() override;

  protected:
    /// Runs while rendered text is drawn, after the renderer was filled and before auto-scaling.
    virtual void formatText(platform::display::NativeText& renderer, platform::display::NativeTextFormat& format) {}

  private:
    class GlyphBatch;

    void markForRedraw() { mRequiresRedraw = true; }
    void decidePath();
    void composeText();
    void renderContents();
    platform::display::BitmapData renderText(double scale, Rectangle& bounds);
    void layOutBorder();
    std::string mappedText() const;
    void onFlatten(platform::display::Event& event);
    double boxWidth() const;
    double boxHeight() const;

    double _width = std::numeric_limits<double>::quiet_NaN();
    double _height = std::numeric_limits<double>::quiet_NaN();
    double mFontSize = std::numeric_limits<double>::quiet_NaN();
    std::uint32_t mColor = 0;
    std::string mText;
    std::string mFontName;
    std::string mHAlign;
    std::string mVAlign;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    bool mAutoScale = false;
    std::string mAutoSize;
    bool mKerning = false;
    std::int32_t mLeading = 0;
    std::int32_t mKerningValue = 0;
    std::int32_t mMonospacing = 0;
    std::vector<Value> mNativeFilters;
    bool mRequiresRedraw = false;
    bool mIsRenderedText = false;
    std::optional<Rectangle> mTextBounds;
    bool mBatchable = false;
    // Children, owned through the container; these observe them.
    std::shared_ptr<platform::display::Quad> mHitArea;
    std::shared_ptr<platform::display::DisplayObjectContainer> mBorder;
    std::shared_ptr<platform::display::Image> mImage;
    std::shared_ptr<GlyphBatch> mQuadBatch;
    std::shared_ptr<platform::display::Texture> mTexture; // owned: disposed when replaced
};

} // namespace tindrel::ui::widget
