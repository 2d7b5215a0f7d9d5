#pragma once
#include <memory>
#include <string>

#include "rivetfall/core/action/RobotSpeechAction.hpp"

namespace platform::display {
class Tween;
}
namespace tindrel::ui {
class SpriteBase;
}

namespace rivetfall::core::action {

/// A typed speech in a bubble sprite of the queue's scope, whose child item "text" is the text
/// field. Showing: a bubble that is visible at full alpha starts typing at once; any other is
/// made visible at alpha 0, fades in over 0.2 s on its own animation list (so not while it is
/// not updated) and then types. With blockInputWhileActive "BLOCK_INPUT" {block: true} is sent
/// at the start and {block: false} when the action completes. Hiding: the bubble fades to
/// alpha 0 over 0.2 s and the action completes; it stays visible, so the next show fades in.
class RobotSpeechBubbleAction : public RobotSpeechAction {
  public:
    static inline const std::string TEXT_ITEM = "text";
    static inline const std::string NO_BUBBLE =
        "RobotSpeechBubbleAction finds no speech bubble in scope under the name: ";
    static inline const std::string NO_TEXT = "RobotSpeechBubbleAction finds no text field \"text\" in the bubble: ";
    static constexpr double FADE_SECONDS = 0.2;

    RobotSpeechBubbleAction(bool show, std::string speechBubbleSpriteName, std::string dialog,
                            bool completeImmediately = false, bool clearAfterDelay = true,
                            bool blockInputWhileActive = false, platform::runtime::Value speechSounds = {});
    ~RobotSpeechBubbleAction() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::RobotSpeechBubbleAction"; }

    /// Throws Error when the scope holds no bubble sprite with a text field "text".
    void start() override;
    /// Releases the block this action sent, then completes.
    void complete() override;
    void dispose() override;

  private:
    void fadeBubble(double alpha, void (RobotSpeechBubbleAction::*then)());
    void stopFade();
    void onShown();
    void onHidden();
    static void sendBlock(bool block);

    bool _show;
    std::string _bubbleName;
    bool _blockInputWhileActive;
    bool _blocked = false;
    std::shared_ptr<tindrel::ui::SpriteBase> _bubble;
    std::shared_ptr<tindrel::ui::widget::TextField> _bubbleText;
    std::shared_ptr<platform::display::Tween> _fade; // on the bubble's animation list
};

} // namespace rivetfall::core::action
