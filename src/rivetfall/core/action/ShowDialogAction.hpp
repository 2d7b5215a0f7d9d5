#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Shows a one-button dialog through the dialog factory: with a picture name the picture dialog
/// (animated at fps frames a second when fps is above 0), without one the text dialog, which has
/// no title. Its button fades in after the activation delay (seconds). With waitForDismissal the
/// action completes when the button is pressed; otherwise at once, and the dialog stays until
/// its button is pressed.
class ShowDialogAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    ShowDialogAction(std::string titleLocId, std::string messageLocId, std::string buttonLocId, std::string graphicName,
                     bool waitForDismissal, double activationDelay, int fps = 0);
    std::string qualifiedClassName() const override { return PACKAGE + "::ShowDialogAction"; }

    void start() override;

  private:
    std::string _titleLocId;
    std::string _messageLocId;
    std::string _buttonLocId;
    std::string _graphicName;
    bool _waitForDismissal = false;
    double _activationDelay = 0;
    int _fps = 0;
};

} // namespace rivetfall::core::action
