#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/Point.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {

/// A container that moves groups of its children against the position of a target object,
/// each group (layer) by its own ratio: a child moves by (1 - ratio) times the target's
/// displacement from the origin, so ratio 1 keeps it at its start and ratio 0 moves it fully
/// with the target. The starts are recorded once, in init.
///
/// The sprite points to its target weakly; it owns nothing beyond the sprite base's.
class ParallaxSprite : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";

    struct Layer {
        /// Child ids; dotted paths reach deeper, as getLayoutItem takes them.
        std::vector<std::string> items;
        double ratio = 1;
    };

    std::string qualifiedClassName() const override { return PACKAGE + "::ParallaxSprite"; }

    /// The object whose position drives the children; none leaves them where they are.
    std::weak_ptr<platform::display::DisplayObject> target;
    /// Added to each recorded start (set before the set-up).
    double offsetX = 0;
    double offsetY = 0;

    const std::vector<Layer>& layers() const { return _layers; }
    const std::string& orientation() const { return _orientation; }

    /// Reads "layers" and "orientation", then the sprite base's keys (ending in init). Throws
    /// runtime::Error for a layer without a number "ratio".
    void setupFromLayout(const Value& itemDescriptor) override;
    /// Records each layer child's start (its position plus the offsets), then the base's init.
    void init() override;
    /// Moves the layer children by the target, then the sprite base's step.
    void onUpdateAfterChildren(double deltaTime) override;

  private:
    std::vector<Layer> _layers;
    std::string _orientation;
    struct Start {
        platform::display::Point position;
        // Looked up once in init; a child gone since is skipped.
        std::weak_ptr<platform::display::DisplayObject> child;
    };
    std::unordered_map<std::string, Start> _parallaxItems;
};

} // namespace tindrel::ui::widget
