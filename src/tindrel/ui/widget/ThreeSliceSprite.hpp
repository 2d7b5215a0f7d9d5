#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ThreeSliceImage.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {

/// A bar that stretches along one axis and keeps its ends. Two forms, chosen at set-up: with a
/// "sliceAsset" the UI component set's three-slice image draws it (never shorter than its
/// texture along its axis); otherwise two caps (children "borderLeft" and "borderRight", the
/// top and bottom caps when vertical; both or neither) go around the sprite's own image as the
/// centre, which repeats whole times only when "tileUVs" is on. The sprite owns the image and
/// the caps (as children); textures belong to whoever loaded them.
class ThreeSliceSprite : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";
    static inline const std::string HORIZONTAL = "horizontal";

    std::string qualifiedClassName() const override { return PACKAGE + "::ThreeSliceSprite"; }

    /// The area between the caps; none in the image form.
    std::optional<Rectangle> innerBounds() const { return _innerBounds; }
    const std::shared_ptr<platform::ui::ThreeSliceImage>& scaleThreeImage() const { return _scaleThreeImage; }

    /// Finds the caps (throws runtime::Error when only one of them is there), lays them out in
    /// the piece form, then the sprite base's init.
    void init() override;
    void dispose() override;
    void setWidth(double value) override;
    void setHeight(double value) override;
    /// Reads "width", "height", "orientation", "sliceAsset", "sliceStart" and "sliceEnd", then
    /// the sprite base's keys (ending in init). Throws runtime::Error for a missing texture.
    void setupFromLayout(const Value& itemDescriptor) override;

  protected:
    void positionSections();
    bool hasCaps() const { return _borderLeft != nullptr; }

    std::shared_ptr<platform::ui::ThreeSliceImage> _scaleThreeImage;
    SpriteBase* _borderLeft = nullptr;
    SpriteBase* _borderRight = nullptr;
    double _maxWidth = 0;
    double _maxHeight = 0;
    double _minWidth = 0;
    double _minHeight = 0;
    std::optional<Rectangle> _innerBounds;
    std::string _orientation = HORIZONTAL;
};

} // namespace tindrel::ui::widget
