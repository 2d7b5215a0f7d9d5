#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::data {
class BotEquipmentData;
}
namespace rivetfall::data::player {
class BotEquipmentInfo;
}

namespace rivetfall::ui::widget {

/// A piece of equipment's durability as up to ten pips: as many pips as the maximum, those up to
/// the current value tinted red (below a quarter), yellow (below half) or green, the rest white;
/// an indestructible piece (maximum -99) shows its "invulnerability" text instead. A repair can
/// fill the missing pips one at a time, a tenth of a second apart.
///
/// Layout: the pips "pip_0" to "pip_9" and the text "invulnerability"; a missing one is skipped.
class EquipmentDurabilityWidget : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static constexpr int MAX_DURABILITY_PIPS = 10;
    static constexpr std::int32_t INFINITE_DURABILITY = -99;
    static constexpr std::uint32_t RED = 0xFF0000;
    static constexpr std::uint32_t YELLOW = 0xFFFF00;
    static constexpr std::uint32_t GREEN = 0x62FC9B;
    static constexpr std::uint32_t WHITE = 0xFFFFFF;
    static constexpr double REPAIR_STEP_SECONDS = 0.1;

    std::string qualifiedClassName() const override { return PACKAGE + "::EquipmentDurabilityWidget"; }

    void init() override;
    void dispose() override;
    void update(double deltaTime) override;

    /// The kind's maximum against the piece's current durability.
    void setupFromOwnedEquipment(const data::player::BotEquipmentInfo& owned);
    /// A new piece: full durability.
    void setupFromEquipmentData(const data::BotEquipmentData& kind);
    /// After a repair that already raised the piece's durability by amount: full at once, or
    /// with animate the missing pips filled one step at a time from the first missing one.
    void repair(const data::player::BotEquipmentInfo& owned, std::int32_t amount, bool animate = false);
    /// Shows (maximum, current).
    void show(std::int32_t max, std::int32_t current);

  private:
    std::array<std::shared_ptr<platform::display::DisplayObject>, MAX_DURABILITY_PIPS> _pips;
    std::shared_ptr<platform::display::DisplayObject> _invulnerability;
    std::int32_t _max = 0;
    std::int32_t _shown = 0;   // the value the pips show while a repair fills them
    std::int32_t _target = 0;  // the value the repair fills to
    double _untilNextStep = 0; // seconds
};

} // namespace rivetfall::ui::widget
