/*
 * Sets the visibility of one display object from the queue's scope and completes within the same
 * call.
 */
#include "rivetfall/core/action/SetVisibleAction.hpp"

#include "platform/display/DisplayObject.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/core/action/ActionQueue.hpp"

namespace rivetfall::core::action {

SetVisibleAction::SetVisibleAction(std::string targetName, bool visible)
    : _targetName(std::move(targetName)), _visible(visible)
{
}

void SetVisibleAction::start()
{
    const platform::runtime::Value target =
        _actionQueue ? _actionQueue->getObjectInScope(_targetName) : platform::runtime::Value();
    auto* object =
        target.isObject() ? dynamic_cast<platform::display::DisplayObject*>(target.asObjectRef().get()) : nullptr;
    // An action without a queue, an unknown name and an object of another kind all end here,
    // before the action counts as started.
    if (!object)
        throw platform::runtime::Error(NOT_A_DISPLAY_OBJECT + "[" + _targetName + "]");
    object->setVisible(_visible);
    Action::start();
    complete();
}

} // namespace rivetfall::core::action
