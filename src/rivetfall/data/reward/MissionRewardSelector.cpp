/*
 * Fills a drawn budget with the listed rewards and tops it up with bot bucks. The choice is made
 * once, in the constructor, and give then pays the kept rewards in list order and joins their
 * events.
 */
#include "rivetfall/data/reward/MissionRewardSelector.hpp"

#include <algorithm>
#include <cstdint>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/MissionRandom.hpp"
#include "rivetfall/data/reward/MissionBotBuckReward.hpp"
#include "tindrel/Engine.hpp"

using platform::runtime::Value;

namespace rivetfall::data::reward {

MissionRewardSelector::MissionRewardSelector(Value data, Value invalidateConditions)
    : MissionReward(data, std::move(invalidateConditions))
{
    const double min = DataValues::number(data.get("valueMin"));
    const double max = DataValues::number(data.get("valueMax"));
    _value = DataValues::wholeNumber(Value(min + MissionRandom::get().nextDouble() * (max - min)));
    // Kept in 64 bits, so that subtracting many large values cannot overflow before the clamp
    // below.
    std::int64_t rest = _value;
    std::shared_ptr<MissionBotBuckReward> botBucks;
    const Value descriptors = data.get("rewards");
    for (std::size_t i = 0; descriptors.isList() && i < descriptors.size(); ++i) {
        auto reward = std::dynamic_pointer_cast<MissionReward>(tindrel::Engine::createObject(descriptors.at(i)));
        if (!reward)
            throw platform::runtime::DataError("Object with classType [" +
                                               descriptors.at(i).get("classType").toString() +
                                               "] is not a mission reward.");
        // Skipped before the duplicate check, so an unavailable bot-buck reward neither counts as
        // the second one nor uses up budget.
        if (!reward->isAvailable())
            continue;
        if (auto bucks = std::dynamic_pointer_cast<MissionBotBuckReward>(reward)) {
            if (botBucks)
                throw platform::runtime::DataError(MULTIPLE_BOT_BUCKS);
            botBucks = bucks;
        }
        // A listed bot-buck reward is subtracted as well. With a budget of 500, an item worth 200
        // and bot bucks worth 100, the rest is 200, which is then added to those bot bucks.
        rest -= reward->value();
        _rewards.push_back(std::move(reward));
    }
    const auto left = static_cast<std::int32_t>(std::clamp<std::int64_t>(rest, INT32_MIN, INT32_MAX));
    // The rest is negative when the rewards pass the budget: a listed bot-buck reward still takes
    // it, but no new one is made for it.
    if (botBucks) {
        botBucks->addAmount(left);
    } else if (left > 0) {
        _rewards.push_back(std::make_shared<MissionBotBuckReward>(Value::map({{"amount", left}}), Value()));
    }
}

tindrel::analytics::AnalyticEventList MissionRewardSelector::give()
{
    tindrel::analytics::AnalyticEventList events;
    for (const auto& reward : _rewards) {
        // Going through giveReward keeps each child's own once-only mark.
        const auto given = reward->giveReward();
        events.insert(events.end(), given.begin(), given.end());
    }
    return events;
}

} // namespace rivetfall::data::reward
