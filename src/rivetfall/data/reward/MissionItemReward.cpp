/*
 * Picks one piece of equipment by weighted chance when the reward is constructed, then shows and
 * grants that same piece. The candidates come from a value range and tags in the data, and the
 * weights favour cheap items close to a base line. give and both displays depend on the stored
 * choice, and return empty or null when there was no candidate.
 */
#include "rivetfall/data/reward/MissionItemReward.hpp"

#include <cmath>

#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/MissionRandom.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/ui/RewardDisplayBuilder.hpp"
#include "tindrel/utils/Debugger.hpp"
#include "tindrel/utils/Localization.hpp"

using platform::runtime::Value;

namespace rivetfall::data::reward {

MissionItemReward::MissionItemReward(Value data, Value invalidateConditions)
    : MissionReward(data, std::move(invalidateConditions))
{
    const double min = DataValues::number(data.get("valueMin"));
    const double max = DataValues::number(data.get("valueMax"));
    std::vector<std::string> tags;
    const Value tagList = data.get("tags");
    // Anything but a list, including a missing entry, leaves the tags empty.
    for (std::size_t i = 0; tagList.isList() && i < tagList.size(); ++i)
        tags.push_back(tagList.at(i).toString());
    // A missing range holds no candidate, as a missing base line gives weights that are no numbers.
    const bool hasRange = data.get("valueMin").isNumber() && data.get("valueMax").isNumber();
    const auto candidates = hasRange ? BotEquipmentData::getItemsByValueRange(min, max, tags)
                                     : std::vector<std::shared_ptr<BotEquipmentData>>{};
    if (candidates.empty()) {
        tindrel::utils::Debugger::log(this, NO_CANDIDATE, tindrel::utils::Debugger::LEVEL_ERROR);
        // Leaves the chosen equipment null, which the other methods test for before using it.
        return;
    }
    const Value baseLine = data.get("valueBaseLine");
    const auto weight = weights(candidates, max - min, baseLine.isNumber() ? baseLine.toNumber() : std::nan(""));
    double total = 0;
    for (const double w : weight)
        total += w;
    // Walks the running sum until it passes r. With weights 0.25 and 0.02 the total is 0.27: an r
    // of 0.1 takes the first candidate, an r of 0.26 the second.
    const double r = MissionRandom::get().nextDouble() * total;
    double running = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        running += weight[i];
        if (running > r) {
            _botEquipmentData = candidates[i];
            break;
        }
    }
    // Reached when no running sum exceeds r: with equal minimum and maximum all weights are 0, and
    // without a base line they are NaN, which fails every comparison. The first candidate is taken
    // then.
    if (!_botEquipmentData)
        _botEquipmentData = candidates.front();
    _value = DataValues::wholeNumber(Value(_botEquipmentData->value().value_or(0)));
}

std::vector<double> MissionItemReward::weights(const std::vector<std::shared_ptr<BotEquipmentData>>& candidates,
                                               double range, double baseLine)
{
    std::vector<double> out;
    for (const auto& candidate : candidates) {
        const double value = candidate->value().value_or(0);
        // Weight is range / distance / value. For a range of 100 and a base line of 50, value 40
        // gives 100 / 10 / 40 = 0.25 and value 100 gives 100 / 50 / 100 = 0.02. A distance or
        // value of 0 is replaced by 1 to avoid dividing by zero, so value 50 gets 100 / 1 / 50 =
        // 2.
        double distance = std::abs(baseLine - value);
        if (distance == 0)
            distance = 1;
        const double worth = value == 0 ? 1 : value;
        out.push_back(range / distance / worth);
    }
    return out;
}

tindrel::analytics::AnalyticEventList MissionItemReward::give()
{
    player::PlayerInfo* player = player::PlayerInfo::current();
    if (!_botEquipmentData || !player)
        return {};
    // The equipment goes to the player record at once, and the owned piece is kept in the reward.
    // Without a current player nothing is granted or reported.
    _rewardedItemInfo = player->addNewEquipment(_botEquipmentData);
    const auto locId = _botEquipmentData->locId();
    return {awardEvent("equipment", "", _botEquipmentData->key(),
                       locId ? tindrel::utils::Localization::translate(*locId) : "", 1)};
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionItemReward::getRewardDisplay()
{
    if (!_botEquipmentData)
        return nullptr;
    const ui::RewardDisplayBuilder builder("itemRewardDisplay");
    // Without a text id the name field is left as the display was built.
    if (const auto locId = _botEquipmentData->locId())
        builder.setTextId("itemNameText", *locId);
    return builder.display();
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionItemReward::getThrowRewardDisplay()
{
    if (!_botEquipmentData)
        return nullptr;
    const ui::RewardDisplayBuilder builder("thrownItemRewardDisplay");
    const auto iconName = _botEquipmentData->getThrownRewardIconData().imageName;
    auto& icon = builder.setImage("icon", iconName);
    if (iconName) {
        // The item stands on the point it is thrown to: centred across, its foot 50 pixels below.
        icon.setPivotX(icon.width() / 2);
        // With a height of 80 the icon moves up by 30, which puts its lower edge 50 below the
        // original y. The size is read after setImage, so it is that of the item's picture.
        icon.setY(icon.y() - (icon.height() - 50));
    }
    return builder.display();
}

} // namespace rivetfall::data::reward
