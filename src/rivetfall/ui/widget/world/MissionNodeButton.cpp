/*
 * Dresses a map button according to the player's record of its mission: the required keys while it
 * is locked, a glow while it is open but unbeaten, the earned keys otherwise. The record is looked
 * up afresh through mission on each use. setNodeDescriptor refreshes the key display, and
 * setEnabled reads that display's visibility, so the node must be set before the button is
 * enabled.
 */
#include "rivetfall/ui/widget/world/MissionNodeButton.hpp"

#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/MissionNode.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/WorldInfo.hpp"
#include "rivetfall/ui/widget/GlowSpinner.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::widget::world {

using platform::runtime::Value;
using tindrel::ui::SpriteBase;

namespace {
const std::string OWNER = "MissionNodeButton";
}

void MissionNodeButton::init()
{
    _earnedKeys = requiredChild<SpriteBase>(*this, "earnedKeys", OWNER);
    _keyDisplay = requiredChild<SpriteBase>(*this, "keyDisplay", OWNER);
    _highlight = requiredChild<GlowSpinner>(*this, "highlight", OWNER);
    _earnedKeys->setVisible(false);
    // The last index draws on top, so the key requirement covers the other children.
    setChildIndex(_keyDisplay.get(), numChildren() - 1);
    _highlight->pause();
    _highlight->setVisible(false);
    MapNodeButton::init();
}

void MissionNodeButton::setState(const std::optional<std::string>& textureName, double width, double height, int state)
{
    MapNodeButton::setState(textureName, width, height, state);
    // Index 0 keeps the glow behind the other children after the base has applied the state. The
    // checks let this run before init has found the glow, or while it has another parent.
    if (_highlight && _highlight->parent() == this)
        setChildIndex(_highlight.get(), 0);
}

// Gives null when no node is set, when the node's data is not a MissionNode, or when there is no
// current player; callers must check for it.
data::player::MissionInfo* MissionNodeButton::mission() const
{
    const auto node = _nodeDescriptor ? std::dynamic_pointer_cast<data::MissionNode>(_nodeDescriptor->data()) : nullptr;
    const auto* player = data::player::PlayerInfo::current();
    return node && player ? player->getMissionsByKey(node->missionKey()) : nullptr;
}

void MissionNodeButton::setNodeDescriptor(data::player::NodeInfo* node)
{
    MapNodeButton::setNodeDescriptor(node);
    if (const auto* info = mission())
        if (const auto text = getLayoutItem<tindrel::ui::widget::TextField>("keyDisplay.requiredKeysTxt"))
            text->setTextId("UNLOCK_REQUIRED_KEYS",
                            Value::map({{"requiredKeys", info->missionData()->keysToUnlock()}}));
    updateKeyDisplay();
}

void MissionNodeButton::updateKeyDisplay()
{
    const auto* info = mission();
    // Without a mission the requirement is hidden and the key lights stay as they were.
    if (!info) {
        _keyDisplay->setVisible(false);
        return;
    }
    _keyDisplay->setVisible(!info->unlocked());
    for (int k = 1; k <= 3; ++k) {
        const auto key = _earnedKeys->getLayoutItem<SpriteBase>("key_" + std::to_string(k));
        if (!key)
            continue;
        // With 2 keys attained, "key_1" and "key_2" are lit and "key_3" is dark.
        const bool lit = k <= info->keysAttained;
        if (const auto light = key->getLayoutItem("light"))
            light->setVisible(lit);
        if (const auto dark = key->getLayoutItem("dark"))
            dark->setVisible(!lit);
    }
}

void MissionNodeButton::setEnabled(bool value)
{
    MapNodeButton::setEnabled(value);
    const auto* info = mission();
    // Only an enabled mission that has never been beaten starts the glow.
    if (value && info && info->numTimesBeat == 0) {
        _highlight->setVisible(true);
        _highlight->unpause();
    }
    // Comes last because it depends on the glow decided just above: the earned keys show only when
    // neither the requirement nor the glow does.
    _earnedKeys->setVisible(value && !_keyDisplay->visible() && !_highlight->visible());
}

} // namespace rivetfall::ui::widget::world
