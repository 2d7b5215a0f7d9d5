/*
 * Creates a layout's sprite tree once, in the constructor, and then fills its children through
 * checked lookups by id. The setters go through textField and sprite, so a wrong id ends in an
 * error that names both layout and child. The static helpers use the same path for the common case
 * of a single amount, and find the icon for a power-up type.
 */
#include "rivetfall/ui/RewardDisplayBuilder.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace rivetfall::ui {

using platform::runtime::Error;

std::string RewardDisplayBuilder::missingLayout(const std::string& layout)
{
    return "Reward display layout [" + layout + "] is not loaded.";
}

std::string RewardDisplayBuilder::notASprite(const std::string& layout)
{
    return "Reward display layout [" + layout + "] does not build a sprite.";
}

std::string RewardDisplayBuilder::missingTextField(const std::string& layout, const std::string& id)
{
    return "Reward display [" + layout + "] has no text field [" + id + "].";
}

std::string RewardDisplayBuilder::missingSprite(const std::string& layout, const std::string& id)
{
    return "Reward display [" + layout + "] has no sprite [" + id + "].";
}

// Either throws or leaves a non-null display, which is why the lookups below use _display without
// a check.
RewardDisplayBuilder::RewardDisplayBuilder(std::string layoutName) : _layoutName(std::move(layoutName))
{
    // Checked here so that the message names the reward display rather than the store's bucket.
    if (!tindrel::data::StaticDataManager::instance().hasStaticData<tindrel::data::LayoutData>(_layoutName))
        throw Error(missingLayout(_layoutName));
    _display = std::dynamic_pointer_cast<tindrel::ui::SpriteBase>(
        tindrel::core::LayoutManager::instance().createLayout(_layoutName));
    if (!_display)
        throw Error(notASprite(_layoutName));
}

tindrel::ui::widget::TextField& RewardDisplayBuilder::textField(const std::string& id) const
{
    const auto field = _display->getLayoutItem<tindrel::ui::widget::TextField>(id);
    if (!field)
        throw Error(missingTextField(_layoutName, id));
    // The local pointer ends here, so the reference relies on the display's tree to keep the field
    // alive; do not hold it longer than the display.
    return *field;
}

tindrel::ui::SpriteBase& RewardDisplayBuilder::sprite(const std::string& id) const
{
    const auto found = _display->getLayoutItem<tindrel::ui::SpriteBase>(id);
    if (!found)
        throw Error(missingSprite(_layoutName, id));
    return *found;
}

tindrel::ui::SpriteBase& RewardDisplayBuilder::setImage(const std::string& id,
                                                        const std::optional<std::string>& textureName) const
{
    auto& target = sprite(id);
    // Only a missing name clears the image; an empty string that is present is still passed to
    // setImage.
    if (textureName)
        target.setImage(*textureName);
    else
        target.clearImage();
    return target;
}

std::shared_ptr<tindrel::ui::SpriteBase> RewardDisplayBuilder::amountDisplay(const std::string& layoutName,
                                                                           std::int32_t amount)
{
    // Tested before the builder exists, so an amount of 0 or -5 returns null even when the layout
    // is not loaded.
    if (amount <= 0)
        return nullptr;
    const RewardDisplayBuilder builder(layoutName);
    builder.setText("amountTxt", amountText(amount));
    // The returned pointer is a copy, so the display outlives the local builder.
    return builder.display();
}

std::optional<std::string> RewardDisplayBuilder::powerUpIconName(std::int32_t powerUpType)
{
    // Stays -1 when there is no player, no active robot or no record for it, and is passed on like
    // that.
    int element = -1;
    if (const auto* player = data::player::PlayerInfo::current())
        if (const auto robot = player->activeRobot(); robot && robot->data())
            element = robot->data()->element();
    return game::meters::PowerUpTypes::getIconNameFromType(powerUpType, element);
}

} // namespace rivetfall::ui
