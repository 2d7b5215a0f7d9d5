#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Quad.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {

/// A solid-colour rectangle (backgrounds, touch areas, full-screen dimmers): a sprite without
/// image whose first child is a quad, white and 100 by 100 until sized and coloured. The
/// sprite owns the quad for its whole life. The image and flip operations of the sprite base
/// make no sense here and throw.
class QuadSprite : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";

    QuadSprite();

    std::string qualifiedClassName() const override { return PACKAGE + "::QuadSprite"; }

    /// Sizes the quad, then the sprite as a whole (whose scale stays 1 while the quad is its
    /// widest and highest child).
    void setWidth(double value) override;
    void setHeight(double value) override;
    /// The quad's 24-bit RGB colour.
    void setColor(std::uint32_t color) override;
    std::uint32_t color() const { return _quad->color(); }
    const std::shared_ptr<platform::display::Quad>& quad() const { return _quad; }

    /// The sprite base's keys (ending in init), then "width" and "height" (rounded down) and
    /// "color" ("#RRGGBB").
    void setupFromLayout(const Value& itemDescriptor) override;

    // Invalid on a quad sprite: each throws "Function [<name>] is invalid for use on QuadSprite".
    bool hFlip() const override;
    void setHFlip(bool value) override;
    bool vFlip() const override;
    void setVFlip(bool value) override;
    std::shared_ptr<platform::display::Image> image() const override;
    void setImage(const std::string& imageName) override;
    void setTextureCoords(const Rectangle& coords) override;
    void setTextureRepeat(bool value) override;
    void tileUV(double u, double v) override;

  private:
    [[noreturn]] static void invalid(const std::string& function);

    std::shared_ptr<platform::display::Quad> _quad;
};

} // namespace tindrel::ui::widget
