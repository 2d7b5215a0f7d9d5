#pragma once
#include <string>

#include "platform/runtime/Value.hpp"
#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Pushes, for each member of its map from layer name to layout name, a screen made from the
/// layout onto the layer (in no fixed order), and completes at once.
class ShowMenuAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    explicit ShowMenuAction(platform::runtime::Value screenMap);
    std::string qualifiedClassName() const override { return PACKAGE + "::ShowMenuAction"; }

    void start() override;

  private:
    platform::runtime::Value _screenMap;
};

} // namespace rivetfall::core::action
