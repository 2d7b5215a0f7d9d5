/*
 * Types a text into a field step by step through delayed calls on the game loop, with a chain of
 * sounds running beside it. Starting a speech claims the field in a table shared by all speeches,
 * and an earlier holder gives it up. Each typing step schedules the next until the text is whole;
 * an optional last step clears the field. The sounds follow one another through an event on the
 * global bus. A flag keeps the several ending paths from completing one run twice.
 */
#include "rivetfall/core/action/RobotSpeechAction.hpp"

#include <algorithm>
#include <map>

#include "platform/display/DelayedCall.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/core/sound/Sound.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::core::action {

using platform::display::DelayedCall;
using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using tindrel::ui::widget::TextField;

namespace {

/// The speech that holds each text field, typing into it or waiting to clear it; at most one.
std::map<const TextField*, std::weak_ptr<RobotSpeechAction>>& fieldHolders()
{
    // The entries are weak, so the table does not keep a finished speech alive; the field pointer
    // serves only as a key.
    static std::map<const TextField*, std::weak_ptr<RobotSpeechAction>> holders;
    return holders;
}

bool isContinuationByte(char c)
{
    // In UTF-8 the bytes after a character's first have the top bits 10. For "é" (C3 A9), A9 & C0
    // gives 80, a continuation, while C3 & C0 gives C0, a first byte.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t characterCount(const std::string& text)
{
    return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return !isContinuationByte(c); }));
}

/// The byte length of the first `count` characters of the text (all of it when it has fewer).
std::size_t bytesOfCharacters(const std::string& text, std::size_t count)
{
    // The cut falls on the first byte of the next character, so no character is split. For "aéb"
    // and count 2, "a" is at byte 0, "é" at bytes 1 and 2, and "b" at byte 3 finds seen at 2: the
    // result is 3.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(text[i]))
            continue;
        if (seen == count)
            return i;
        ++seen;
    }
    return text.size();
}

tindrel::core::GameLoop& gameLoop()
{
    tindrel::core::GameLoop* loop = tindrel::Engine::gameLoop();
    if (!loop)
        throw platform::runtime::Error("RobotSpeechAction needs the game loop");
    return *loop;
}

} // namespace

RobotSpeechAction::RobotSpeechAction(std::string targetTextFieldName, std::string dialog, bool completeImmediately,
                                     bool clearAfterDelay, Value speechSounds)
    : _targetName(std::move(targetTextFieldName)),
      _text(dialog.empty() ? std::string() : tindrel::utils::Localization::translate(dialog)),
      _completeImmediately(completeImmediately), _clearAfterDelay(clearAfterDelay), _length(characterCount(_text))
{
    if (speechSounds.isList())
        for (const auto& sound : speechSounds.asList())
            if (sound.isString())
                _speechSounds.push_back(sound.asString());
}

RobotSpeechAction::~RobotSpeechAction()
{
    // Withdraws the callbacks registered on the event bus and the game loop before the object they
    // call is gone.
    stopListeningForSounds();
    // Not stopSpeech: the holder table's weak pointer to this is already expired here.
    if (_scheduled)
        if (tindrel::core::GameLoop* loop = tindrel::Engine::gameLoop())
            loop->removeAnimatable(_scheduled.get());
    // Only an expired entry is erased; a live one belongs to another speech that has since taken
    // the field.
    if (_field) {
        const auto it = fieldHolders().find(_field.get());
        if (it != fieldHolders().end() && it->second.expired())
            fieldHolders().erase(it);
    }
}

std::string RobotSpeechAction::shownText(const std::string& text, std::size_t position)
{
    // The number of line breaks stays the same at every position. For "ab\ncd", position 0 shows
    // "a" and adds two breaks, one for the rest and one extra; position 3 shows "ab\nc" and adds
    // one. Both results hold two.
    const std::size_t shown = bytesOfCharacters(text, position + 1);
    std::string result = text.substr(0, shown);
    const auto breaks = std::count(text.begin() + static_cast<std::ptrdiff_t>(shown), text.end(), '\n');
    result.append(static_cast<std::size_t>(breaks) + 1, '\n');
    return result;
}

void RobotSpeechAction::start()
{
    const Value target = _actionQueue ? _actionQueue->getObjectInScope(_targetName) : Value();
    auto field = target.isObject() ? std::dynamic_pointer_cast<TextField>(target.asObjectRef()) : nullptr;
    if (!field)
        throw platform::runtime::Error(NO_TEXT_FIELD + "[" + _targetName + "]");
    Action::start();
    beginSpeech(field);
}

void RobotSpeechAction::beginSpeech(const std::shared_ptr<TextField>& field)
{
    // Ends this action's own previous run first, so that no old step or table entry for another
    // field is left behind.
    stopSpeech();
    _completedThisRun = false;
    _position = 0;
    _field = field;
    auto& holder = fieldHolders()[field.get()];
    // The table must name this speech before the earlier one yields: yielding can complete that
    // action and so run other code, which then finds the new holder.
    const auto earlier = holder.lock();
    holder = std::static_pointer_cast<RobotSpeechAction>(shared_from_this());
    if (earlier && earlier.get() != this)
        earlier->yieldField();
    field->setText("");
    typingStep();
    // The sounds start once in the action's life; a restart types the text again but does not
    // replay them.
    if (!_soundsStarted && !_speechSounds.empty()) {
        _soundsStarted = true;
        playNextSound();
    }
    if (_completeImmediately)
        completeOnce();
}

void RobotSpeechAction::completeOnce()
{
    if (_completedThisRun)
        return;
    _completedThisRun = true;
    complete();
}

void RobotSpeechAction::typingStep()
{
    if (!_field)
        return;
    // This branch runs one step after the whole text was set, or at once for an empty text. With 5
    // characters the position goes 2, 4, 5, showing 3, 5 and 5 characters, and the fourth call
    // ends the typing.
    if (_position >= _length) {
        if (_clearAfterDelay)
            scheduleStep(CLEAR_DELAY_SECONDS, &RobotSpeechAction::onClear);
        else {
            // The field is released before completing, so that whatever the completion starts can
            // take it.
            stopSpeech();
            if (!_completeImmediately)
                completeOnce();
        }
        return;
    }
    _position = std::min(_position + STEP_CHARACTERS, _length);
    _field->setText(shownText(_text, _position));
    scheduleStep(STEP_SECONDS, &RobotSpeechAction::typingStep);
}

void RobotSpeechAction::scheduleStep(double seconds, void (RobotSpeechAction::*step)())
{
    // At most one delayed call is pending: a new step replaces the one before it.
    auto& loop = gameLoop();
    if (_scheduled)
        loop.removeAnimatable(_scheduled.get());
    _scheduled = std::make_shared<DelayedCall>(platform::runtime::Function::member(this, step), seconds);
    loop.addAnimatable(_scheduled);
}

void RobotSpeechAction::onClear()
{
    // The copy keeps the field reachable, since stopSpeech drops the member. The text is cleared
    // before completing, so that it cannot wipe what a following action writes.
    const auto field = _field;
    stopSpeech();
    if (field)
        field->setText("");
    if (!_completeImmediately)
        completeOnce();
}

void RobotSpeechAction::stopSpeech()
{
    if (_scheduled) {
        if (tindrel::core::GameLoop* loop = tindrel::Engine::gameLoop())
            loop->removeAnimatable(_scheduled.get());
        _scheduled.reset();
    }
    // The entry is erased only if it is this speech's own or expired; another speech's claim on
    // the field stays.
    if (_field) {
        const auto it = fieldHolders().find(_field.get());
        if (it != fieldHolders().end() && (it->second.expired() || it->second.lock().get() == this))
            fieldHolders().erase(it);
        _field.reset();
    }
}

void RobotSpeechAction::yieldField()
{
    // The field is the other speech's now: leave it in the table.
    if (_scheduled) {
        if (tindrel::core::GameLoop* loop = tindrel::Engine::gameLoop())
            loop->removeAnimatable(_scheduled.get());
        _scheduled.reset();
    }
    _field.reset();
    // With completeImmediately the completion belongs to beginSpeech, so nothing is completed
    // here.
    if (!_completeImmediately)
        completeOnce();
}

void RobotSpeechAction::dispose()
{
    // Ends the typing and the sound chain without completing the action; a sound already playing
    // is not stopped here.
    stopSpeech();
    stopListeningForSounds();
}

void RobotSpeechAction::playNextSound()
{
    // The end of the list also ends the recursion below, which occurs when several sounds in a row
    // cannot be played.
    if (_nextSound >= _speechSounds.size()) {
        stopListeningForSounds();
        return;
    }
    if (!_listeningForSounds) {
        tindrel::events::GlobalEventBus::addEventListener(
            tindrel::events::Events::SOUND_COMPLETE, EventListener::member(this, &RobotSpeechAction::onSoundComplete));
        _listeningForSounds = true;
    }
    // The index moves on before the result is checked, so a sound that fails is not tried again.
    _playingSound = tindrel::core::AudioManager::instance().playSound(tindrel::core::AudioManager::GROUP_SFX,
                                                                      _speechSounds[_nextSound++]);
    // A sound that could not be had never reports its end: the next one plays now.
    if (!_playingSound)
        playNextSound();
}

void RobotSpeechAction::onSoundComplete(Event& event)
{
    // The bus is global, so the event may concern another sound; only the very object this action
    // started moves the chain on.
    const Value sound = event.data().get("sound");
    if (!_playingSound || !sound.isObject() || sound.asObjectRef().get() != _playingSound.get())
        return;
    _playingSound.reset();
    playNextSound();
}

void RobotSpeechAction::stopListeningForSounds()
{
    if (!_listeningForSounds)
        return;
    tindrel::events::GlobalEventBus::removeEventListener(
        tindrel::events::Events::SOUND_COMPLETE, EventListener::member(this, &RobotSpeechAction::onSoundComplete));
    _listeningForSounds = false;
}

} // namespace rivetfall::core::action
