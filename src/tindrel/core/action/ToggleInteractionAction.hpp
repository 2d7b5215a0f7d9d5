#pragma once
#include "tindrel/core/action/Action.hpp"

namespace tindrel::core::action {

/// Switches the screen manager's touch lock and completes at once: allowing interaction ends
/// the lock, forbidding it starts one with a visible or an invisible backdrop.
class ToggleInteractionAction : public Action {
public:
    explicit ToggleInteractionAction(bool allowInteraction, bool modalVisible = true);

    void start() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::ToggleInteractionAction"; }

    bool allowInteraction() const { return _allowInteraction; }
    bool visible() const { return _visible; }

private:
    bool _allowInteraction;
    bool _visible;
};

} // namespace tindrel::core::action
