#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/analytics/IAnalyticEvent.hpp"
#include "tindrel/data/condition/Condition.hpp"

// The displays are built by the kinds in the game library; the rules only pass them on.
namespace tindrel::ui {
class SpriteBase;
}

namespace rivetfall::data::reward {

/// The base of the mission rewards that mission and step data describe: built from its data
/// record and a list of invalidating condition descriptors (or null), worth `value` bot bucks,
/// and available while none of those conditions holds, and given once: a second giveReward
/// gives nothing. The kinds read their own keys and make their random draws when built; the
/// reward owns its conditions.
class MissionReward : public platform::runtime::Object {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.data.reward";

    MissionReward(platform::runtime::Value data, platform::runtime::Value invalidateConditions);

    /// A new reward of the kind a reward descriptor of mission or step data names, built through
    /// the engine's object constructor (its error for a kind it does not know); throws
    /// runtime::DataError "Object with classType [name] is not a mission reward." for an object
    /// of another kind.
    static std::shared_ptr<MissionReward> create(const platform::runtime::Value& descriptor);

    std::string analyticsSource = "mission";
    std::optional<std::string> analyticsSubSource;

    virtual std::int32_t value() const { return _value; }
    /// True while no invalidating condition holds.
    virtual bool isAvailable();
    /// Credits the reward and returns the award events that describe it; empty when nothing was
    /// given, and on every call after the first.
    tindrel::analytics::AnalyticEventList giveReward();
    bool given() const { return _given; }

    /// A new display of the reward for a list of rewards, or none; the base has none. The
    /// caller owns the display.
    virtual std::shared_ptr<tindrel::ui::SpriteBase> getRewardDisplay();
    /// A new display for the mission summary to throw across the screen when the reward is
    /// shown as won, or none; the base gives getRewardDisplay().
    virtual std::shared_ptr<tindrel::ui::SpriteBase> getThrowRewardDisplay();

  protected:
    /// What the kind gives, once.
    virtual tindrel::analytics::AnalyticEventList give() { return {}; }
    /// An award event of the six item values with this reward's source and subsource.
    std::shared_ptr<tindrel::analytics::IAnalyticEvent>
    awardEvent(const std::string& itemType, const std::string& itemSubtype, const std::string& itemName,
               const std::string& itemDisplayName, std::int32_t itemAmount,
               const std::optional<std::string>& currency = {}) const;

    std::vector<std::shared_ptr<tindrel::data::condition::Condition>> _invalidateConditions;
    std::int32_t _value = 0;

  private:
    bool _given = false;
};

} // namespace rivetfall::data::reward
