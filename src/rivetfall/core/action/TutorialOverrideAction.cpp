/*
 * Hands the stored id, value and clear flag to the tutorial manager, which gets the same call for
 * setting and clearing, then completes.
 */
#include "rivetfall/core/action/TutorialOverrideAction.hpp"

#include "rivetfall/tutorial/TutorialManager.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;

TutorialOverrideAction::TutorialOverrideAction(std::string id, Value value, bool clear)
    : _id(std::move(id)), _value(std::move(value)), _clear(clear)
{
}

void TutorialOverrideAction::start()
{
    tutorial::TutorialManager::instance().setOverride(_id, _value, _clear);
    Action::start();
    complete();
}

} // namespace rivetfall::core::action
