#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Event.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/core/action/Action.hpp"

namespace platform::display {
class DelayedCall;
}
namespace tindrel::core::sound {
class Sound;
}
namespace tindrel::ui::widget {
class TextField;
}

namespace rivetfall::core::action {

/// Types a translated line into a text field of the queue's scope, two characters more on
/// every game-loop tick (three on the first), each step padded at its end with one line break
/// per line not yet shown plus one, so that the text does not move while it grows. With
/// clearAfterDelay the field is emptied 1.2 s after the whole text shows, and the action then
/// completes; without it the action completes when the whole text shows and the text stays.
/// completeImmediately completes at start and lets the typing and the clear go on. The speech
/// sounds play one after another on "GROUP_SFX", independently of the typing.
///
/// A field has at most one speech: one that starts on a field another speech still holds
/// (typing, or waiting to clear it) stops that one, which then completes, so that its queue
/// goes on.
class RobotSpeechAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";
    static inline const std::string NO_TEXT_FIELD = "RobotSpeechAction finds no text field in scope under the name: ";
    static constexpr std::size_t STEP_CHARACTERS = 2;
    static constexpr double STEP_SECONDS = 0.001;
    static constexpr double CLEAR_DELAY_SECONDS = 1.2;

    RobotSpeechAction(std::string targetTextFieldName, std::string dialog, bool completeImmediately = false,
                      bool clearAfterDelay = true, platform::runtime::Value speechSounds = {});
    ~RobotSpeechAction() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::RobotSpeechAction"; }

    /// Throws Error when the scope holds no text field under the target name.
    void start() override;
    void dispose() override;

    /// The translated line.
    const std::string& text() const { return _text; }
    /// What the field shows at a typing position: the first position + 1 characters (the whole
    /// text past its end), then one line break per line of the rest.
    static std::string shownText(const std::string& text, std::size_t position);

  protected:
    /// Takes the field, empties it, stops any other speech on it and types the first step;
    /// then the sounds, and the completion when completeImmediately.
    void beginSpeech(const std::shared_ptr<tindrel::ui::widget::TextField>& field);
    /// A new run: the action may complete again.
    void beginRun() { _completedThisRun = false; }
    /// Completes once per start.
    void completeOnce();
    bool completeImmediately() const { return _completeImmediately; }

  private:
    void typingStep();
    void scheduleStep(double seconds, void (RobotSpeechAction::*step)());
    void onClear();
    /// Stops the typing and the pending clear; the field is released.
    void stopSpeech();
    /// Another speech took the field: this one stops and completes, unless it completed already.
    void yieldField();
    void playNextSound();
    void onSoundComplete(platform::display::Event& event);
    void stopListeningForSounds();

    std::string _targetName;
    std::string _text;
    bool _completeImmediately;
    bool _clearAfterDelay;
    std::vector<std::string> _speechSounds;
    std::size_t _length = 0; // characters (code points) of the text
    std::size_t _position = 0;
    std::shared_ptr<tindrel::ui::widget::TextField> _field;
    std::shared_ptr<platform::display::DelayedCall> _scheduled; // the next step or the clear, on the game loop
    bool _completedThisRun = false;
    bool _soundsStarted = false;
    std::size_t _nextSound = 0;
    std::shared_ptr<tindrel::core::sound::Sound> _playingSound;
    bool _listeningForSounds = false;
};

} // namespace rivetfall::core::action
