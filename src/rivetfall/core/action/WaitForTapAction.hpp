#pragma once
#include <memory>
#include <string>

#include "platform/display/Event.hpp"
#include "tindrel/core/action/Action.hpp"

namespace platform::display {
class DisplayObject;
class Tween;
} // namespace platform::display

namespace rivetfall::core::action {

/// Waits for a touch that begins on a display object of the queue's scope. While it waits the
/// object catches touches (its former touchable state comes back after the tap), and the
/// optional hint of the scope fades in over 0.2 s on the game loop; the hint hides at the tap.
class WaitForTapAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";
    static inline const std::string NO_TARGET = "WaitForTapAction finds no display object in scope under the name: ";
    static inline const std::string NO_HINT = "WaitForTapAction finds no hint display object in scope under the name: ";
    static constexpr double HINT_FADE_SECONDS = 0.2;

    explicit WaitForTapAction(std::string targetName, platform::runtime::Value hintDisplayObjectName = {});
    ~WaitForTapAction() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::WaitForTapAction"; }

    /// Throws Error when the scope holds no display object under the target or hint name.
    void start() override;
    void dispose() override;

  private:
    void onTouch(platform::display::Event& event);
    /// Gives the target back its touchable state and stops listening; the hint stays.
    void stopWaiting();
    void stopHintFade();

    std::string _targetName;
    std::string _hintName;
    std::shared_ptr<platform::display::DisplayObject> _target;
    std::shared_ptr<platform::display::DisplayObject> _hint;
    std::shared_ptr<platform::display::Tween> _hintFade; // on the game loop
    bool _wasTouchable = true;
    bool _waiting = false;
};

} // namespace rivetfall::core::action
