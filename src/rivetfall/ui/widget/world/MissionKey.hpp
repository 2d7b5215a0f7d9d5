#pragma once
#include <memory>
#include <string>

#include "platform/display/Tween.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::ui::widget::world {

/// A key picture: the empty key ("keyBg") and the filled key ("key") over it, the filled one
/// shown when the key is attained (layout key "attained", false by default).
class MissionKey : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget.world";
    std::string qualifiedClassName() const override { return PACKAGE + "::MissionKey"; }

    /// Finds both pictures and puts the filled key's pivot at its centre without moving it.
    void init() override;
    void setupFromLayout(const Value& itemDescriptor) override;
    bool attained() const;
    void setAttained(bool value);
    /// Shows the filled key at scale 0 and returns, not started, its half-second bounce to full size.
    std::shared_ptr<platform::display::Tween> createAttainAnimation();

  private:
    std::shared_ptr<platform::display::DisplayObject> _keyBg;
    std::shared_ptr<platform::display::DisplayObject> _key;
};

} // namespace rivetfall::ui::widget::world
