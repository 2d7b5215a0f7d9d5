#pragma once
#include <memory>
#include <string>

#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {
class TextField;
}
namespace rivetfall::data::player {
class MissionInfo;
}

namespace rivetfall::ui::widget::world {

/// The map's panel of the selected mission: its name ("fightName", upper case, without a
/// trailing fight number), that number ("fightNumber", empty when the name ends in none above 0)
/// and its description ("missionDesc").
class MissionDetailsWidget : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget.world";
    std::string qualifiedClassName() const override { return PACKAGE + "::MissionDetailsWidget"; }

    void init() override;
    /// Shows the mission, or empties the texts for none.
    void setup(const data::player::MissionInfo* mission);
    void clear();

  private:
    std::shared_ptr<tindrel::ui::widget::TextField> _fightName;
    std::shared_ptr<tindrel::ui::widget::TextField> _fightNumber;
    std::shared_ptr<tindrel::ui::widget::TextField> _missionDesc;
};

} // namespace rivetfall::ui::widget::world
