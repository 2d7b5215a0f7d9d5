#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Tween.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::ui::widget::world {

/// A map decoration whose second picture (the required layout key "fadingAsset") fades in over
/// five seconds and out again without end, after a random start delay of up to two seconds and
/// with a random pause of up to five seconds between repeats, on the element's own clock.
class FadingMapElement : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget.world";
    static inline const std::string FADING_ASSET = "fadingAsset";
    static constexpr double FADE_SECONDS = 5;
    std::string qualifiedClassName() const override { return PACKAGE + "::FadingMapElement"; }

    void getRequiredProps(std::vector<std::string>& requiredProps) override;
    void setupFromLayout(const Value& itemDescriptor) override;
    const std::shared_ptr<tindrel::ui::SpriteBase>& fadingImage() const { return _fadingImage; }
    const std::shared_ptr<platform::display::Tween>& fade() const { return _fade; }

  private:
    std::shared_ptr<tindrel::ui::SpriteBase> _fadingImage;
    std::shared_ptr<platform::display::Tween> _fade;
};

} // namespace rivetfall::ui::widget::world
