#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rivetfall/data/IAttachPointStatuses.hpp"
#include "rivetfall/data/StoreItem.hpp"
#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::game::board {
class TileCombo;
}

namespace rivetfall::data {

/// One kind of equipment of data/botEquipment.json (the record key is the equipment key): where
/// it can be worn and how it looks there, which robot types may wear it, what unlocks it, its
/// stat effects, durability and price, and the combo it gives in battle. A store item whose type
/// is always "equipment", whose name is its key and whose quantity is 1. Its unlock conditions
/// are built on first use and kept.
class BotEquipmentData : public StoreItem {
public:
    /// Durability of a piece that never wears down.
    static constexpr std::int32_t INFINITE_DURABILITY = -99;
    /// The eight attach points in their fixed order; "blank" means any point in queries.
    static inline const std::array<std::string, 8> ATTACHMENT_POINTS{
        "head", "armRight", "fistRight", "fistLeft", "armLeft", "body", "weaponLeft", "weaponRight"};
    static inline const std::string BLANK_POINT = "blank";

    /// Throws Error "BotEquipmentData [key] has no attachment points." when "attachmentPoints"
    /// is missing, no list or empty: every reader of a piece takes its first entry.
    BotEquipmentData(std::string key, platform::runtime::Value data);

    /// The definition of that key; the store's error when there is none.
    static std::shared_ptr<BotEquipmentData> getEquipmentByName(const std::string& key);
    /// The definitions, in store order, that fit the point ("blank": any), the robot type, and
    /// are unlocked (unless allowLocked) and purchasable (when onlyPurchasable).
    static std::vector<std::shared_ptr<BotEquipmentData>> getAvailableEquipment(const std::string& botType,
                                                                               const std::string& point = BLANK_POINT,
                                                                               bool allowLocked = false,
                                                                               bool onlyPurchasable = false);
    /// The unlocked definitions, in store order, whose value lies in [min, max] and which carry
    /// one of the tags when tags is not empty.
    static std::vector<std::shared_ptr<BotEquipmentData>> getItemsByValueRange(double min, double max,
                                                                              const std::vector<std::string>& tags);

    std::optional<std::string> tab() const override { return std::nullopt; }
    std::int32_t quantity() const override { return 1; }
    std::optional<std::string> itemType() const override;
    std::optional<std::string> itemName() const override { return key(); }

    std::optional<std::string> description() const;
    /// None when the file gives no number: the piece then lies in no value range.
    std::optional<double> value() const;
    platform::runtime::Value effects() const { return data().get("effects"); }
    std::int32_t durability() const;

    /// The "point" of every entry, in entry order; the first is the piece's main point.
    const std::vector<std::string>& attachmentPoints() const { return _attachmentPoints; }
    /// The attach points whose status for the player is unlocked, in entry order.
    std::vector<std::string> unlockedAttachmentPoints(const IAttachPointStatuses& player) const;
    bool supportsAttachmentPoint(const std::string& point) const;
    /// The first entry with that point, or null.
    platform::runtime::Value getAssetDataForAttachmentPoint(const std::string& point) const;
    /// True without "botRestrictions"; otherwise whether the type is listed.
    bool isAvailableForBot(const std::string& botType) const;
    bool hasAnyTag(const std::vector<std::string>& tags) const;

    /// The conditions of "unlockConditions", or null when the key is absent.
    const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>* unlockConditions();
    /// Every unlock condition holds and the piece has a currency type.
    bool isUnlocked();

    /// Whole-number total of the "statEffects" amounts for the stat, cut at each addition.
    std::int32_t getStatModifier(const std::string& stat) const;
    /// Each stat named in "statEffects" to the total of its amounts.
    std::map<std::string, double> getAllStatModifiers() const;
    /// Each stat to the difference this piece makes against the other (or against none).
    std::map<std::string, double> getStatDeltas(const BotEquipmentData* other) const;

    /// A new combo from the point's "triggerAction", or null when the point is not one of the
    /// eight, has no entry or no trigger.
    std::shared_ptr<game::board::TileCombo> createTileCombo(const std::string& point) const;

    struct ThrownRewardIconData {
        std::optional<std::string> imageName;
        bool rotate = false;
    };
    ThrownRewardIconData getThrownRewardIconData() const;

private:
    std::vector<std::string> _attachmentPoints;
    std::optional<std::vector<std::shared_ptr<tindrel::data::condition::Condition>>> _unlockConditions;
};

} // namespace rivetfall::data
