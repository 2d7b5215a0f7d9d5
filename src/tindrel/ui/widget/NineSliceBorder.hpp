#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/NineSliceImage.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {

/// A frame of any size that keeps its corners. Two forms, chosen at set-up: with a "sliceAsset"
/// the UI component set's nine-slice image draws it; otherwise eight border pieces (children
/// "borderTopLeft" ... "borderBottomRight", all or none) go around the sprite's own image as
/// the centre, and innerBounds tells callers the rectangle the pieces leave free. The sprite
/// owns the nine-slice image and its pieces (as children); textures belong to whoever loaded them.
class NineSliceBorder : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";

    std::string qualifiedClassName() const override { return PACKAGE + "::NineSliceBorder"; }

    /// Image form: the nine-slice image takes the size. Piece form: the full size, with the
    /// centre image sized through the sprite base and the border laid out again.
    void setWidth(double value) override;
    void setHeight(double value) override;
    /// The area inside the pieces; none in the image form.
    std::optional<Rectangle> innerBounds() const { return _innerBounds; }
    const std::shared_ptr<platform::ui::NineSliceImage>& scaleNineImage() const { return _scaleNineImage; }

    void dispose() override;
    void init() override;
    /// The sprite base's, then the centre image is placed again.
    void setImage(const std::string& imageName) override;
    /// Reads the pieces, "sliceAsset", "slices", "width", "height" and "overdraw", then the
    /// sprite base's keys (ending in init). Throws runtime::Error for a missing slice texture
    /// and for an incomplete set of border pieces.
    void setupFromLayout(const Value& itemDescriptor) override;

  protected:
    void positionBorder();
    void tileImage();

  private:
    bool hasPieces() const { return _borderTopLeft != nullptr; }

    std::shared_ptr<platform::ui::NineSliceImage> _scaleNineImage;
    SpriteBase* _borderTopLeft = nullptr;
    SpriteBase* _borderTop = nullptr;
    SpriteBase* _borderTopRight = nullptr;
    SpriteBase* _borderLeft = nullptr;
    SpriteBase* _borderRight = nullptr;
    SpriteBase* _borderBottomLeft = nullptr;
    SpriteBase* _borderBottom = nullptr;
    SpriteBase* _borderBottomRight = nullptr;
    double _maxWidth = 0;
    double _maxHeight = 0;
    std::optional<Rectangle> _innerBounds;
    Rectangle _overdraw{0, 0, 0, 0};
    bool _settingUp = false;
};

} // namespace tindrel::ui::widget
