#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Hands actions to one of the game's named queues and completes at once; they run when that
/// queue runs, with its scope. A queue name the game does not have is a data error.
class QueueAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";
    static inline const std::string UNKNOWN_QUEUE = "QueueAction names an action queue the game does not have: ";
    QueueAction(std::string queueName, platform::runtime::Value actionDescriptor);
    std::string qualifiedClassName() const override { return PACKAGE + "::QueueAction"; }
    void start() override;
    const std::vector<std::shared_ptr<tindrel::core::action::Action>>& actions() const { return _actions; }

  private:
    std::string _queueName;
    std::vector<std::shared_ptr<tindrel::core::action::Action>> _actions;
};

} // namespace rivetfall::core::action
