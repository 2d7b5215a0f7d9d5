#pragma once
#include <memory>
#include <optional>
#include <string>

#include "rivetfall/ui/widget/world/MapNodeButton.hpp"

namespace tindrel::ui::widget {
class TextField;
}
namespace rivetfall::ui::widget {
class GlowSpinner;
}
namespace rivetfall::data::player {
class MissionInfo;
}

namespace rivetfall::ui::widget::world {

/// The button of a mission node: the keys earned on the mission ("earnedKeys" with "key_1" to
/// "key_3", each with a "light" and a "dark" child), the key price of a locked mission
/// ("keyDisplay" with the text "requiredKeysTxt") and the spinning glow of an open mission never
/// beaten ("highlight", a GlowSpinner), kept under the button's picture.
class MissionNodeButton : public MapNodeButton {
  public:
    std::string qualifiedClassName() const override { return PACKAGE + "::MissionNodeButton"; }

    void init() override;
    void setNodeDescriptor(data::player::NodeInfo* node) override;
    /// Shows the key price while the mission is locked and lights one key per key attained.
    void updateKeyDisplay();
    void setEnabled(bool value) override;

  protected:
    void setState(const std::optional<std::string>& textureName, double width, double height, int state) override;

  private:
    data::player::MissionInfo* mission() const;

    std::shared_ptr<tindrel::ui::SpriteBase> _earnedKeys;
    std::shared_ptr<tindrel::ui::SpriteBase> _keyDisplay;
    std::shared_ptr<GlowSpinner> _highlight;
};

} // namespace rivetfall::ui::widget::world
