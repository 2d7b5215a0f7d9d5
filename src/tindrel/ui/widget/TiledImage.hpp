#pragma once
#include <memory>

#include "platform/display/Image.hpp"

namespace tindrel::ui::widget {

/// An image that repeats its texture from its top-left corner over its own width and height
/// instead of stretching it. Setting the size changes the geometry, never the scale. It shares
/// its texture and switches the texture to repeating.
class TiledImage : public platform::display::Image {
  public:
    /// Throws runtime::Error for a null texture.
    explicit TiledImage(std::shared_ptr<platform::display::Texture> texture);

    void setWidth(double value) override;
    void setHeight(double value) override;

  private:
    void applySize();

    double _width;
    double _height;
};

} // namespace tindrel::ui::widget
