/*
 * Keeps a list of toggle children and lets at most one of them stay on after a touch. Joining
 * through addChild() installs a listener, so a touched toggle, already flipped by itself, reaches
 * onToggle(), which switches the others off and runs the callback stored under the member's name.
 * Switching through toggle() sends no event, so neither onToggle() nor selectButton() sets off a
 * further round.
 */
#include "tindrel/ui/widget/ToggleContainer.hpp"

#include <algorithm>

namespace tindrel::ui::widget {

using platform::display::DisplayObject;
using platform::display::Event;
using platform::display::EventListener;

void ToggleContainer::dispose()
{
    // The list holds plain pointers, so it is used and cleared before the base disposes the
    // children.
    for (const auto& member : _toggleButtons)
        member.toggle->removeEventListeners(ButtonBase::TRIGGERED);
    _toggleButtons.clear();
    _callbacks.clear();
    SpriteBase::dispose();
}

std::shared_ptr<DisplayObject> ToggleContainer::addChild(std::shared_ptr<DisplayObject> child)
{
    if (auto* toggle = dynamic_cast<ToggleButton*>(child.get())) {
        toggle->setRadioButtonBehaviour(true);
        toggle->setTriggerOnDownState(false);
        toggle->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &ToggleContainer::onToggle));
        // Adding a toggle again, or another of the same name, replaces the old entry, so a name
        // finds one member at most.
        std::erase_if(_toggleButtons, [&](const Member& m) { return m.toggle == toggle || m.name == child->name(); });
        // The name is copied on joining; renaming the child later does not change the name it is
        // found by.
        _toggleButtons.push_back({child->name(), toggle});
    }
    return SpriteBase::addChild(std::move(child));
}

std::shared_ptr<DisplayObject> ToggleContainer::removeChildAt(int index, bool dispose)
{
    // The range check guards only the lookup; the base still receives a bad index and deals with
    // it.
    if (index >= 0 && index < numChildren()) {
        if (auto* toggle = dynamic_cast<ToggleButton*>(getChildAt(index).get())) {
            toggle->removeEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &ToggleContainer::onToggle));
            std::erase_if(_toggleButtons, [&](const Member& m) { return m.toggle == toggle; });
        }
    }
    return SpriteBase::removeChildAt(index, dispose);
}

void ToggleContainer::selectButton(const std::string& id)
{
    const std::string name = WIDGET_PREFIX + id;
    // Looping over a copy keeps the iteration valid should a toggle's change of look alter the
    // member list.
    const auto members = _toggleButtons;
    for (const auto& member : members)
        member.toggle->toggle(member.name == name);
}

void ToggleContainer::addCallback(const std::string& id, std::function<void()> callback)
{
    const std::string name = WIDGET_PREFIX + id;
    // Members must join before their callbacks are registered, or the callback is dropped.
    if (std::ranges::none_of(_toggleButtons, [&](const Member& m) { return m.name == name; }))
        return;
    for (auto& entry : _callbacks)
        if (entry.first == name) {
            entry.second = std::move(callback);
            return;
        }
    _callbacks.emplace_back(name, std::move(callback));
}

void ToggleContainer::onToggle(Event& event)
{
    auto* target = dynamic_cast<ToggleButton*>(event.target());
    if (!target)
        return;
    // Every other member is off before the target's function runs, so the function sees the
    // group as it now stands.
    const auto members = _toggleButtons;
    std::string targetName;
    for (const auto& member : members) {
        if (member.toggle == target)
            targetName = member.name;
        else
            member.toggle->toggle(false);
    }
    // A toggle that is no longer listed, or has an empty name, has no callback to find.
    if (targetName.empty())
        return;
    for (const auto& entry : _callbacks)
        if (entry.first == targetName) {
            // The callback may call addCallback(), which can replace this entry or move the
            // vector's storage, so a copy is run and the loop is left right after.
            const auto callback = entry.second;
            if (callback)
                callback();
            return;
        }
}

} // namespace tindrel::ui::widget
