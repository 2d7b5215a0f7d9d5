#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Quad.hpp"
#include "platform/ui/TiledImage.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {

/// Repeats one texture over a rectangle, on top of a background quad whose colour and alpha
/// come from one 0xAARRGGBB value. The rectangle is given by a fill size or, where that is 0,
/// by a repeat count times the texture's size; the repeat counts are derived from the fill.
///
/// The sprite owns the background quad (its lowest child) and the tiled image above it; the
/// texture belongs to whoever loaded it.
class TiledSprite : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";

    std::string qualifiedClassName() const override { return PACKAGE + "::TiledSprite"; }

    std::int32_t repeatX() const { return _repeatX; }
    /// Sets the fill width to the count times the texture's width and updates.
    void setRepeatX(std::int32_t value);
    std::int32_t repeatY() const { return _repeatY; }
    void setRepeatY(std::int32_t value);
    std::int32_t fillWidth() const { return _fillWidth; }
    /// A changed value is stored and applied at once; 0 derives it from repeatX again.
    void setFillWidth(std::int32_t value);
    std::int32_t fillHeight() const { return _fillHeight; }
    void setFillHeight(std::int32_t value);

    std::uint32_t bgColor() const { return _bgColor; }
    const std::shared_ptr<platform::ui::TiledImage>& tiledImage() const { return _tiledImage; }
    const std::shared_ptr<platform::display::Quad>& bgQuad() const { return _bgQuad; }

    /// Reads "asset", "fillWidth", "fillHeight", "repeatX", "repeatY" and "bgColor", makes the
    /// background and the tiled image, then applies the sprite base's keys (without making an
    /// image of "asset"), which end in init. Throws runtime::Error, building nothing, when the
    /// texture is missing.
    void setupFromLayout(const Value& itemDescriptor) override;
    /// Applies the fill, then the sprite base's init.
    void init() override;
    /// Removes and disposes the tiled image, then disposes as a sprite.
    void dispose() override;
    /// The update walk stays the sprite base's; the private update() below applies the fill.
    using SpriteBase::update;

  private:
    void update();

    std::int32_t _repeatX = 1;
    std::int32_t _repeatY = 1;
    std::int32_t _fillHeight = 0;
    std::int32_t _fillWidth = 0;
    std::shared_ptr<platform::ui::TiledImage> _tiledImage;
    std::uint32_t _bgColor = 0;
    std::shared_ptr<platform::display::Quad> _bgQuad;
};

} // namespace tindrel::ui::widget
