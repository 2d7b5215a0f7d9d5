/*
 * Adds a bubble around the typed speech: start finds the bubble and its text field, fades the
 * bubble in if needed, and only then hands the field to the base class for typing. Hiding uses the
 * same fade towards zero and completes when it ends. The input block is raised before the fade and
 * released in complete, so it covers both the fade and the speech.
 */
#include "rivetfall/core/action/RobotSpeechBubbleAction.hpp"

#include "platform/display/Tween.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;

// The base receives the path of the text item, such as "bubble.text"; it is built before the name
// is moved into the member.
RobotSpeechBubbleAction::RobotSpeechBubbleAction(bool show, std::string speechBubbleSpriteName, std::string dialog,
                                                 bool completeImmediately, bool clearAfterDelay,
                                                 bool blockInputWhileActive, Value speechSounds)
    : RobotSpeechAction(speechBubbleSpriteName + "." + TEXT_ITEM, std::move(dialog), completeImmediately,
                        clearAfterDelay, std::move(speechSounds)),
      _show(show), _bubbleName(std::move(speechBubbleSpriteName)), _blockInputWhileActive(blockInputWhileActive)
{
}

RobotSpeechBubbleAction::~RobotSpeechBubbleAction()
{
    stopFade();
}

void RobotSpeechBubbleAction::start()
{
    const Value target = _actionQueue ? _actionQueue->getObjectInScope(_bubbleName) : Value();
    auto bubble =
        target.isObject() ? std::dynamic_pointer_cast<tindrel::ui::SpriteBase>(target.asObjectRef()) : nullptr;
    if (!bubble)
        throw platform::runtime::Error(NO_BUBBLE + "[" + _bubbleName + "]");
    auto text = bubble->getLayoutItem<tindrel::ui::widget::TextField>(TEXT_ITEM);
    if (!text)
        throw platform::runtime::Error(NO_TEXT + "[" + _bubbleName + "]");
    // Calls the root start, not that of RobotSpeechAction, which would begin typing before the
    // bubble is shown.
    Action::start();
    // Needed for hiding, which never reaches beginSpeech, where the completion flag is otherwise
    // cleared.
    beginRun();
    // Must come before the bubble is replaced, because the old fade sits on the old bubble's
    // animation list.
    stopFade();
    _bubble = std::move(bubble);
    _bubbleText = std::move(text);
    _bubbleText->setText("");
    if (!_show) {
        fadeBubble(0, &RobotSpeechBubbleAction::onHidden);
        return;
    }
    // The flag pairs each block with one release: a restart while still blocked does not send a
    // second block.
    if (_blockInputWhileActive && !_blocked) {
        _blocked = true;
        sendBlock(true);
    }
    // A half-faded bubble, say at alpha 0.5, does not pass this test and fades in again from 0.
    if (_bubble->visible() && _bubble->alpha() >= 1) {
        onShown();
        return;
    }
    _bubble->setVisible(true);
    _bubble->setAlpha(0);
    fadeBubble(1, &RobotSpeechBubbleAction::onShown);
}

void RobotSpeechBubbleAction::fadeBubble(double alpha, void (RobotSpeechBubbleAction::*then)())
{
    _fade = std::make_shared<platform::display::Tween>(_bubble, FADE_SECONDS);
    _fade->fadeTo(alpha);
    _fade->setOnComplete(platform::runtime::Function::member(this, then));
    _bubble->addAnimatable(_fade);
}

void RobotSpeechBubbleAction::stopFade()
{
    if (_fade && _bubble)
        _bubble->removeAnimatable(_fade.get());
    _fade.reset();
}

void RobotSpeechBubbleAction::onShown()
{
    // The finished fade is dropped first, so that a later stopFade has nothing to remove.
    _fade.reset();
    if (_bubbleText)
        beginSpeech(_bubbleText);
}

void RobotSpeechBubbleAction::onHidden()
{
    _fade.reset();
    completeOnce();
}

void RobotSpeechBubbleAction::complete()
{
    // The flag is cleared before the event goes out, so a listener that leads back here does not
    // release the block twice.
    if (_blocked) {
        _blocked = false;
        sendBlock(false);
    }
    RobotSpeechAction::complete();
}

void RobotSpeechBubbleAction::dispose()
{
    stopFade();
    RobotSpeechAction::dispose();
}

void RobotSpeechBubbleAction::sendBlock(bool block)
{
    tindrel::events::GlobalEventBus::dispatchEventWith(events::RivetfallEvents::BLOCK_INPUT, false,
                                                       Value::map({{"block", block}, {"dim", false}}));
}

} // namespace rivetfall::core::action
