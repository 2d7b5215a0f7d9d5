/*
 * Answers questions about equipment records: where a piece fits, who may wear it, whether it is
 * unlocked, how it changes stats and which combo it triggers. The static queries walk all
 * definitions in the data manager and filter them with the instance methods. Only the attach point
 * names, read at construction, and the unlock conditions, built on first use, are kept; the rest
 * is read from the record at each call. The constructor's check for at least one attachment point
 * is what lets other methods read entry 0.
 */
#include "rivetfall/data/BotEquipmentData.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/GameConstants.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace rivetfall::data {

using platform::runtime::Value;
using tindrel::data::StaticDataManager;

namespace {

Value checkedRecord(const std::string& key, Value data)
{
    const Value points = data.get("attachmentPoints");
    if (!points.isList() || points.size() == 0)
        throw platform::runtime::Error("BotEquipmentData [" + key + "] has no attachment points.");
    return data;
}

// When the manager has no list to give, callers get an empty one, so their loops need no check of
// their own.
std::vector<std::shared_ptr<BotEquipmentData>> allDefinitions()
{
    return StaticDataManager::instance().getAllAsArray<BotEquipmentData>().value_or(
        std::vector<std::shared_ptr<BotEquipmentData>>{});
}

} // namespace

// The record is copied into the check rather than moved, because the body reads it again for the
// points.
BotEquipmentData::BotEquipmentData(std::string key, Value data) : StoreItem(key, checkedRecord(key, data))
{
    const Value points = data.get("attachmentPoints");
    // Keeps one name per entry, at the same index as in the record. getAssetDataForAttachmentPoint
    // relies on this, so entries must not be skipped or sorted here.
    for (std::size_t i = 0; i < points.size(); ++i)
        _attachmentPoints.push_back(points.at(i).get("point").toString());
}

std::shared_ptr<BotEquipmentData> BotEquipmentData::getEquipmentByName(const std::string& key)
{
    return StaticDataManager::instance().getStaticData<BotEquipmentData>(key);
}

std::vector<std::shared_ptr<BotEquipmentData>> BotEquipmentData::getAvailableEquipment(const std::string& botType,
                                                                                      const std::string& point,
                                                                                      bool allowLocked,
                                                                                      bool onlyPurchasable)
{
    std::vector<std::shared_ptr<BotEquipmentData>> out;
    for (const auto& item : allDefinitions()) {
        if (point != BLANK_POINT && !item->supportsAttachmentPoint(point))
            continue;
        if (!item->isAvailableForBot(botType))
            continue;
        // With allowLocked the unlock test is not run at all, so pieces without a currency type
        // are listed too.
        if (!allowLocked && !item->isUnlocked())
            continue;
        if (onlyPurchasable && !item->purchasable())
            continue;
        out.push_back(item);
    }
    return out;
}

std::vector<std::shared_ptr<BotEquipmentData>> BotEquipmentData::getItemsByValueRange(
    double min, double max, const std::vector<std::string>& tags)
{
    std::vector<std::shared_ptr<BotEquipmentData>> out;
    for (const auto& item : allDefinitions()) {
        const auto value = item->value();
        // Both ends count as inside: for a range of 10 to 20, pieces worth 10 and 20 stay in. A
        // piece without a value is left out whatever the range.
        if (!value || *value < min || *value > max)
            continue;
        if (!tags.empty() && !item->hasAnyTag(tags))
            continue;
        // Comes after the value and tag tests, so conditions are not built for pieces already
        // ruled out.
        if (!item->isUnlocked())
            continue;
        out.push_back(item);
    }
    return out;
}

std::vector<std::string> BotEquipmentData::unlockedAttachmentPoints(const IAttachPointStatuses& player) const
{
    std::vector<std::string> out;
    for (const auto& point : _attachmentPoints)
        if (player.getAttachPointStatus(point) == IAttachPointStatuses::UNLOCKED)
            out.push_back(point);
    return out;
}

std::optional<std::string> BotEquipmentData::itemType() const
{
    return GameConstants::ITEM_TYPE_EQUIPMENT;
}

std::optional<std::string> BotEquipmentData::description() const
{
    return DataValues::text(data().get("descriptionId"));
}

std::optional<double> BotEquipmentData::value() const
{
    const Value v = data().get("value");
    // A number written as a string is not converted; it counts as no value.
    if (!v.isNumber())
        return std::nullopt;
    return v.asNumber();
}

std::int32_t BotEquipmentData::durability() const
{
    return DataValues::wholeNumber(data().get("durability"), INFINITE_DURABILITY);
}

bool BotEquipmentData::supportsAttachmentPoint(const std::string& point) const
{
    return std::find(_attachmentPoints.begin(), _attachmentPoints.end(), point) != _attachmentPoints.end();
}

Value BotEquipmentData::getAssetDataForAttachmentPoint(const std::string& point) const
{
    const auto at = std::find(_attachmentPoints.begin(), _attachmentPoints.end(), point);
    if (at == _attachmentPoints.end())
        return {};
    // The position among the names is also the position in the record. If two entries name the
    // same point, find stops at the first and the second is never returned here.
    return data().get("attachmentPoints").at(static_cast<std::size_t>(at - _attachmentPoints.begin()));
}

bool BotEquipmentData::isAvailableForBot(const std::string& botType) const
{
    // An absent key and an empty list mean opposite things: without the key every robot type fits,
    // with an empty list none does.
    if (!data().has("botRestrictions"))
        return true;
    const Value allowed = data().get("botRestrictions");
    for (std::size_t i = 0; i < allowed.size(); ++i)
        if (allowed.at(i).toString() == botType)
            return true;
    return false;
}

// One shared tag is enough. An empty tags argument gives false, which is why getItemsByValueRange
// skips this call when it has no tags.
bool BotEquipmentData::hasAnyTag(const std::vector<std::string>& tags) const
{
    const Value own = data().get("tags");
    for (std::size_t i = 0; i < own.size(); ++i)
        if (std::find(tags.begin(), tags.end(), own.at(i).toString()) != tags.end())
            return true;
    return false;
}

const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>* BotEquipmentData::unlockConditions()
{
    if (!data().has("unlockConditions"))
        return nullptr;
    if (!_unlockConditions)
        _unlockConditions = tindrel::data::condition::Condition::createAll(data().get("unlockConditions"));
    // Points into this object's own member, so it holds only while the definition lives. The list
    // is not rebuilt if the record changes later.
    return &*_unlockConditions;
}

bool BotEquipmentData::isUnlocked()
{
    if (const auto* conditions = unlockConditions())
        for (const auto& condition : *conditions)
            if (!condition->isSatisfied())
                return false;
    // Meeting the conditions is not enough: a piece with no conditions at all still counts as
    // locked when it has no currency type.
    return currencyType().has_value();
}

std::int32_t BotEquipmentData::getStatModifier(const std::string& stat) const
{
    std::int32_t total = 0;
    const Value effects = data().get("statEffects");
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const Value effect = effects.at(i);
        // The running total is cut to a whole number after each matching effect, so order and
        // fractions matter: two amounts of 1.5 go 0, 1, 2, whereas getAllStatModifiers gives 3 for
        // the same effects.
        if (effect.get("stat").toString() == stat)
            total = DataValues::wholeNumber(Value(total + DataValues::number(effect.get("amount"))));
    }
    return total;
}

std::map<std::string, double> BotEquipmentData::getAllStatModifiers() const
{
    std::map<std::string, double> totals;
    const Value effects = data().get("statEffects");
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const Value effect = effects.at(i);
        // A stat's first mention starts from 0, since operator[] creates the entry, and repeated
        // mentions add up without rounding.
        totals[effect.get("stat").toString()] += DataValues::number(effect.get("amount"));
    }
    return totals;
}

// Stats that only one piece has count as 0 for the other. With a 5 and b 2 here against a 3 and c
// 4 there, the result is a 2, b 2 and c -4.
std::map<std::string, double> BotEquipmentData::getStatDeltas(const BotEquipmentData* other) const
{
    std::map<std::string, double> theirs;
    if (other)
        theirs = other->getAllStatModifiers();
    std::map<std::string, double> deltas;
    for (const auto& [stat, total] : getAllStatModifiers()) {
        const auto it = theirs.find(stat);
        if (it == theirs.end()) {
            deltas[stat] = total;
        } else {
            deltas[stat] = total - it->second;
            // Matched stats are removed, so what is left for the last loop is exactly what only
            // the other piece has.
            theirs.erase(it);
        }
    }
    for (const auto& [stat, total] : theirs)
        deltas[stat] = -total;
    return deltas;
}

std::shared_ptr<game::board::TileCombo> BotEquipmentData::createTileCombo(const std::string& point) const
{
    // Turns away names outside the fixed eight, "blank" included, even if the record has an entry
    // under such a name.
    if (std::find(ATTACHMENT_POINTS.begin(), ATTACHMENT_POINTS.end(), point) == ATTACHMENT_POINTS.end())
        return nullptr;
    const Value trigger = getAssetDataForAttachmentPoint(point).get("triggerAction");
    if (trigger.isNull())
        return nullptr;
    // The class comes from the record, so the cast checks it. An object of another class is
    // reported as an error, unlike a missing trigger, which is a normal case and gives null.
    auto combo = std::dynamic_pointer_cast<game::board::TileCombo>(tindrel::Engine::createObject(trigger));
    if (!combo)
        throw platform::runtime::Error("Object with classType [" + trigger.get("classType").toString() +
                                       "] is not a tile combo.");
    return combo;
}

BotEquipmentData::ThrownRewardIconData BotEquipmentData::getThrownRewardIconData() const
{
    // Entry 0 is there because the constructor refuses a record without attachment points. The
    // icon comes from this main point even when the piece fits several.
    const Value first = data().get("attachmentPoints").at(0);
    return {DataValues::text(first.get("thrownRewardIcon")),
            first.get("storeLayout").isString() && first.get("storeLayout").asString() == "BotLabThreeSlotStoreItem"};
}

} // namespace rivetfall::data
