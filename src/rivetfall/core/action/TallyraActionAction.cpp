/*
 * Reduces the source to plain text when constructed, then sends one event with it and completes
 * within start().
 */
#include "rivetfall/core/action/TallyraActionAction.hpp"

#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/tallyra/TallyraActionEvent.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;

// A source that is not a string becomes empty text: the number 5 is sent as "", not as "5".
TallyraActionAction::TallyraActionAction(std::string action, Value source)
    : _action(std::move(action)), _source(source.isString() ? source.asString() : std::string())
{
}

void TallyraActionAction::start()
{
    tindrel::analytics::AnalyticsManager::instance().sendAnalytic(
        std::make_shared<tindrel::analytics::tallyra::TallyraActionEvent>(_action, _source));
    Action::start();
    complete();
}

} // namespace rivetfall::core::action
