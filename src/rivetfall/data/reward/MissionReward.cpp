/*
 * Holds what the mission rewards share: building one from a descriptor, testing its conditions,
 * paying it once and describing the payment as an event. Callers pay through giveReward, which
 * guards the overridable give.
 */
#include "rivetfall/data/reward/MissionReward.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/analytics/tallyra/TallyraAwardEvent.hpp"

namespace rivetfall::data::reward {

using platform::runtime::Value;

MissionReward::MissionReward(Value, Value invalidateConditions)
    : _invalidateConditions(tindrel::data::condition::Condition::createAll(invalidateConditions))
{
}

std::shared_ptr<MissionReward> MissionReward::create(const Value& descriptor)
{
    // The cast yields null for an engine object of another class, which is turned into an error
    // here so that callers never receive null.
    auto reward = std::dynamic_pointer_cast<MissionReward>(tindrel::Engine::createObject(descriptor));
    if (!reward)
        throw platform::runtime::DataError("Object with classType [" + descriptor.get("classType").toString() +
                                           "] is not a mission reward.");
    return reward;
}

bool MissionReward::isAvailable()
{
    // One satisfied condition is enough to refuse; an empty list leaves the reward available.
    for (const auto& condition : _invalidateConditions)
        if (condition->isSatisfied())
            return false;
    return true;
}

tindrel::analytics::AnalyticEventList MissionReward::giveReward()
{
    // A reward is paid for one beaten opponent or one won mission, never twice.
    if (_given)
        return {};
    // Set before give runs, so that a nested call, or one after give has thrown, cannot pay twice.
    _given = true;
    return give();
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionReward::getRewardDisplay()
{
    return nullptr;
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionReward::getThrowRewardDisplay()
{
    return getRewardDisplay();
}

std::shared_ptr<tindrel::analytics::IAnalyticEvent>
MissionReward::awardEvent(const std::string& itemType, const std::string& itemSubtype, const std::string& itemName,
                          const std::string& itemDisplayName, std::int32_t itemAmount,
                          const std::optional<std::string>& currency) const
{
    // The sources are read now, so a caller that changes them must do so before giveReward.
    auto event = std::make_shared<tindrel::analytics::tallyra::TallyraAwardEvent>(
        itemType, itemSubtype, itemName, itemDisplayName, itemAmount, 1, analyticsSource, analyticsSubSource);
    if (currency)
        event->addCurrencyIn(*currency, itemAmount, analyticsSource, analyticsSubSource);
    return event;
}

} // namespace rivetfall::data::reward
