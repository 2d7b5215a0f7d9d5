/*
 * Builds the button's look from a layout per state instead of a texture. setupFromLayout records
 * the layouts, the state setters hand one to setLayoutState, and that replaces the whole child
 * tree held in _curState. Because the tree is new after every change, hitTest reports the button
 * itself for hits inside it.
 */
#include "tindrel/ui/widget/LayoutStateButton.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/layout/Layout.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;

namespace {

const std::string UP_STATE_LAYOUT = "upStateLayout";

} // namespace

void LayoutStateButton::getRequiredProps(std::vector<std::string>& requiredProps)
{
    ButtonBase::getRequiredProps(requiredProps);
    requiredProps.push_back(UP_STATE_LAYOUT);
}

void LayoutStateButton::setupFromLayout(const Value& item)
{
    // The required-key check of the sprite base, brought forward: no state layout is read
    // before it.
    std::vector<std::string> required;
    getRequiredProps(required);
    for (const auto& key : required)
        if (!item.has(key))
            throw platform::runtime::Error("Sprite " + item.get(LayoutUtil::PROP_ID).toString() +
                                           " is missing required paramater: " + key);
    const auto record = [&](const std::string& key) -> std::shared_ptr<data::LayoutData> {
        return item.has(key) ? std::make_shared<data::LayoutData>(key, item.get(key)) : nullptr;
    };
    // All five are set before the base setup, which ends in init. A state without its own key
    // shares the up record, so its look is built from the same data while its state number still
    // differs.
    _upLayout = record(UP_STATE_LAYOUT);
    _downLayout = record("downStateLayout");
    _hoverLayout = record("hoverStateLayout");
    _selectedLayout = record("selectedStateLayout");
    _disabledLayout = record("disabledStateLayout");
    for (auto* layout : {&_downLayout, &_hoverLayout, &_selectedLayout, &_disabledLayout})
        if (!*layout)
            *layout = _upLayout;
    ButtonBase::setupFromLayout(item);
}

void LayoutStateButton::setLayoutState(const std::shared_ptr<data::LayoutData>& layoutData, int state)
{
    // The local pointer keeps the old tree alive until its removal is done, while _curState is
    // already empty for any code that runs during it.
    if (_curState) {
        const auto old = std::move(_curState);
        _curState.reset();
        old->removeFromParent(true);
    }
    if (layoutData) {
        const auto layout = std::make_shared<layout::Layout>(layoutData);
        _curState = layout->create();
        if (_curState)
            addChild(_curState);
    }
    // Set even when there was no layout or nothing was created; the button then has no state child
    // but still reports the new state.
    _state = state;
}

void LayoutStateButton::setUpState()
{
    setLayoutState(_upLayout, STATE_UP);
}

void LayoutStateButton::setDownState()
{
    setLayoutState(_downLayout, STATE_DOWN);
}

void LayoutStateButton::setHoverState()
{
    setLayoutState(_hoverLayout, STATE_HOVER);
}

void LayoutStateButton::setDisabledState()
{
    setLayoutState(_disabledLayout, STATE_DISABLED);
}

void LayoutStateButton::setSelectedState()
{
    setLayoutState(_selectedLayout, STATE_SELECTED);
}

platform::display::DisplayObject* LayoutStateButton::hitTest(const Point& localPoint, bool forTouch)
{
    auto* hit = ButtonBase::hitTest(localPoint, forTouch);
    // Walks from the hit object up through its parents, so a hit at any depth of the state tree
    // counts. Hits on other children, and a null hit, are returned unchanged.
    for (const auto* o = hit; o && _curState; o = o->parent())
        if (o == _curState.get())
            return this;
    return hit;
}

void LayoutStateButton::dispose()
{
    // The state tree is removed and disposed before the base's own dispose runs.
    if (_curState) {
        const auto old = std::move(_curState);
        _curState.reset();
        old->removeFromParent(true);
    }
    ButtonBase::dispose();
}

} // namespace tindrel::ui::widget
