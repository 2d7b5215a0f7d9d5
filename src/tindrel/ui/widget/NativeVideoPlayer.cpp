/*
 * Drives a video backend from the game loop and turns what it reports into pictures, sound and
 * events. play() waits for the backend's Success notice, then startPlayback() puts a fresh video
 * object on the native overlay and hands the clip to the backend. Each tick reaches pumpBackend()
 * through the pump: the backend is updated, its notices arrive in onStatus() and onCuePoint(), and
 * then the current frame is shown. The Start notice brings in the sound track, and the Stop notice
 * ends the clip through stop(false). A handler may dispose the player in mid-tick, so members are
 * tested again after such calls.
 */
#include "tindrel/ui/widget/NativeVideoPlayer.hpp"

#include <cmath>

#include "platform/display/EventDispatcher.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/IAnimatable.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/runtime/BulkLoader.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/video/LazyVideoBackend.hpp"
#include "platform/runtime/video/VideoModule.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/events/CuePointEvent.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;
using platform::runtime::video::CuePoint;
using platform::runtime::video::VideoNotice;
using platform::runtime::video::VideoStatus;

namespace {

std::shared_ptr<NativeVideoPlayer::Backend> defaultBackend()
{
    // The clock has static storage, so the lambda uses it without a capture and finds it however
    // late the backend is made.
    static const platform::runtime::SystemClock clock;
    return std::make_shared<platform::runtime::video::LazyVideoBackend>(
        [] { return platform::runtime::video::VideoModule::makeBackend(clock); });
}

} // namespace

/// Advances one player's backend each time the game loop advances it. The loop shares the pump
/// and the player points it at itself; the player cuts it off when it is disposed or destroyed,
/// and the pump then asks the loop to drop it.
class NativeVideoPlayer::Pump : public platform::display::EventDispatcher, public platform::display::IAnimatable {
  public:
    explicit Pump(NativeVideoPlayer& player) : _player(&player) {}

    void advanceTime(double) override
    {
        if (_player) {
            _player->pumpBackend();
            return;
        }
        // The request to be dropped goes out once, even if the loop advances the pump again before
        // it lets go.
        if (!_left) {
            _left = true;
            dispatchEventWith(platform::display::Event::REMOVE_FROM_JUGGLER);
        }
    }
    bool isComplete() const override { return !_player; }
    void cutOff() { _player = nullptr; }

  private:
    NativeVideoPlayer* _player;
    bool _left = false;
};

NativeVideoPlayer::NativeVideoPlayer(std::string path, bool loop, std::int32_t fps)
    : _path(std::move(path)), _loop(loop), _fps(fps),
      _backend(s_backendFactory ? s_backendFactory() : defaultBackend()),
      _quad(std::make_shared<platform::display::Quad>(1, 1, 0x000000)), _pump(std::make_shared<Pump>(*this))
{
    // At alpha 0 the quad draws nothing; it is there to take the size that setWidth() and
    // setHeight() give the player.
    _quad->setAlpha(0);
    addChild(_quad);
    // The handlers go in before connect(), so that no notice about the connection can come before
    // there is something to receive it.
    listen();
    _backend->connect();
    addPumpToGameLoop();
}

NativeVideoPlayer::~NativeVideoPlayer()
{
    stopSoundTrack();
    if (_pump)
        _pump->cutOff();
    // backend() hands out shared pointers, so the backend may outlive the player. Its handlers
    // capture this and have to be taken off.
    if (_backend) {
        _backend->setStatusHandler(nullptr);
        _backend->setCuePointHandler(nullptr);
    }
}

void NativeVideoPlayer::addPumpToGameLoop()
{
    // The flag is set only when a loop was there to take the pump, so a call that came too early
    // can be repeated. After dispose() there is no pump and the call does nothing.
    if (_pumpOnGameLoop || !_pump)
        return;
    if (core::GameLoop* loop = Engine::gameLoop()) {
        loop->addAnimatable(_pump);
        _pumpOnGameLoop = true;
    }
}

void NativeVideoPlayer::listen()
{
    // The handlers run only inside this player's own update of its backend, which the player
    // owns; they never outlive it.
    _backend->setStatusHandler([this](const VideoNotice& notice) { onStatus(notice); });
    _backend->setCuePointHandler([this](const CuePoint& cue) { onCuePoint(cue); });
}

std::string NativeVideoPlayer::playablePath() const
{
    // With the content folder "content", a cleaned path "video/a.mp4" becomes
    // "content/video/a.mp4". An absolute path, or one containing "://", is used as cleaned.
    const std::filesystem::path cleaned = core::AssetManager::getCleanedAssetPath(_path);
    const auto& folder = platform::runtime::BulkLoader::contentFolder();
    if (cleaned.is_relative() && !folder.empty() && cleaned.string().find("://") == std::string::npos)
        return (folder / cleaned).string();
    return cleaned.string();
}

void NativeVideoPlayer::onStatus(const VideoNotice& notice)
{
    switch (notice.status) {
    case VideoStatus::Success:
        _connected = true;
        // The wish is cleared before play() runs, so a second Success notice does not start the
        // clip again.
        if (_playOnConnected) {
            _playOnConnected = false;
            play();
        }
        break;
    case VideoStatus::NotFound:
        utils::Debugger::logError(this, NOT_FOUND);
        dispatchEventWith(events::Events::VIDEO_ERROR);
        break;
    case VideoStatus::Stop:
        // The end of a clip does not dispose the player; that is left to the completion function
        // or the owner.
        stop(false);
        break;
    case VideoStatus::Start:
        startSoundTrack();
        dispatchEventWith(events::Events::VIDEO_STARTED);
        break;
    }
}

void NativeVideoPlayer::onCuePoint(const CuePoint& cue)
{
    Value parameters = Value::map();
    for (const auto& [key, value] : cue.parameters)
        parameters.set(key, value);
    events::CuePointEvent event(self(), cue.name, cue.type, cue.time, parameters);
    dispatchEvent(event);
}

// May be called before the backend is connected: the wish is then kept in _playOnConnected, and
// onStatus() calls play() again on Success.
void NativeVideoPlayer::play()
{
    addPumpToGameLoop();
    // Only a warning, and the call goes on; but without the pump on a loop nothing calls
    // pumpBackend(), so the backend is not advanced.
    if (!_pumpOnGameLoop)
        utils::Debugger::logWarning(this, "No game loop plays video " + _path);
    if (!_connected) {
        _playOnConnected = true;
        return;
    }
    stopSoundTrack();
    startPlayback();
}

void NativeVideoPlayer::startPlayback()
{
    _videoComplete = false;
    // The last clip's video object leaves the overlay first, or it would stay there beside the new
    // one.
    if (_video)
        _video->removeFromParent();
    _video = std::make_shared<platform::display::NativeVideo>(std::max(width(), 0.0), std::max(height(), 0.0));
    _video->setSmoothing(true);
    auto* framework = platform::display::Framework::current();
    if (framework)
        framework->nativeOverlay().addChild(_video);
    // Nothing draws the overlay without a GL context (a headless run): the clip plays for its
    // time and cue points, and no picture of it is made.
    _backend->setShowsPictures(framework && framework->context());
    _video->setX(x());
    _video->setY(y());
    // The new clip's frames must not be measured against the serial of the last clip's.
    _shownSerial = 0;
    _hasVideo = true;
    _backend->play(playablePath());
}

void NativeVideoPlayer::stop(bool dispose)
{
    // Keeps the player alive to the end of this method, even if the completion function drops the
    // last other reference to it.
    const auto keep = self();
    if (_backend) {
        _backend->setStatusHandler(nullptr);
        _backend->close();
    }
    stopSoundTrack();
    // Set before the completion function runs, so that it sees videoComplete() as true. It also
    // keeps pumpBackend() from showing a picture after a Stop notice in the same tick.
    _videoComplete = true;
    // A copy: the function may dispose the player, which forgets it.
    const auto callback = _callback;
    if (callback)
        callback(*this);
    if (dispose)
        this->dispose();
}

void NativeVideoPlayer::pause()
{
    if (_hasVideo && _backend)
        _backend->pause();
    // The group is held weakly: once the audio manager has let it go, lock() gives null and the
    // sound is left alone.
    if (const auto group = _soundTrackGroup.lock(); group && _soundTrack)
        group->pauseSound(_soundTrack);
}

void NativeVideoPlayer::resume()
{
    if (_hasVideo && _backend)
        _backend->resume();
    if (const auto group = _soundTrackGroup.lock(); group && _soundTrack)
        group->resumeSound(_soundTrack);
}

void NativeVideoPlayer::resize()
{
    // Only the position is carried over. The video object keeps the size startPlayback() gave it,
    // also when setWidth() or setHeight() is called while it plays.
    if (_video && parent()) {
        _video->setX(x());
        _video->setY(y());
    }
}

void NativeVideoPlayer::setWidth(double value)
{
    if (_quad)
        _quad->setWidth(value);
    SpriteBase::setWidth(value);
}

void NativeVideoPlayer::setHeight(double value)
{
    if (_quad)
        _quad->setHeight(value);
    SpriteBase::setHeight(value);
}

void NativeVideoPlayer::pumpBackend()
{
    // A handler run by update() may drop the last outside reference to the player, whose members
    // are still read below.
    const auto keep = self();
    // Held: a handler may dispose the player, which lets its backend go, mid-update.
    const auto backend = _backend;
    if (backend)
        backend->update();
    // Both are tested after update(), since a handler may have disposed the player or ended the
    // clip in it.
    if (_backend && !_videoComplete)
        showPicture();
}

void NativeVideoPlayer::showPicture()
{
    if (!_video || !_backend)
        return;
    const auto* frame = _backend->currentFrame();
    // A frame is passed on once. With 60 ticks and 24 frames a second the same frame is current
    // for two or three ticks, and the later ones skip it.
    if (frame && _backend->frameSerial() != _shownSerial) {
        _shownSerial = _backend->frameSerial();
        _video->showFrame(frame->width, frame->height, frame->rgba.data());
    }
}

void NativeVideoPlayer::startSoundTrack()
{
    // Done before the early returns below, so that none of them leaves an older track playing.
    stopSoundTrack();
    if (!_backend || _backend->soundTrack().empty())
        return;
    auto& audio = core::AudioManager::instance();
    const auto group = audio.getSoundGroup(_soundGroup);
    if (!group) {
        utils::Debugger::logWarning(this, "No sound group " + _soundGroup + " plays the sound of video " + _path);
        return;
    }
    auto sound = core::sound::Sound::fromBytes(audio.sharedBackend(), _backend->soundTrack(), playablePath());
    if (sound->loadError()) {
        utils::Debugger::logError(this, "Error loading audio: " + *sound->loadError());
        return;
    }
    // Kept only once the sound has loaded, so pause(), resume() and stopSoundTrack() do not meet a
    // track that failed.
    _soundTrack = std::move(sound);
    _soundTrackGroup = group;
    // From where the stream is: the picture and the sound start together.
    group->playSound(_soundTrack, std::max(0.0, _backend->time() * 1000), 0, nullptr, core::AudioManager::RESTART);
    // If the stream was paused before its start was reported, pause() found no track to act on, so
    // the new one is paused here.
    if (_backend->paused())
        group->pauseSound(_soundTrack);
}

void NativeVideoPlayer::stopSoundTrack()
{
    // Can be called at any time, and twice: with no group or no track it just clears both
    // pointers.
    if (const auto group = _soundTrackGroup.lock(); group && _soundTrack)
        group->stopSound(_soundTrack);
    _soundTrack.reset();
    _soundTrackGroup.reset();
}

void NativeVideoPlayer::dispose()
{
    stopSoundTrack();
    // The loop shares the pump, so dropping the pointer alone would leave it calling into this
    // player. Once cut off, it asks to be removed on its next tick.
    if (_pump) {
        _pump->cutOff();
        _pump.reset();
    }
    // The handlers go before close(), so nothing that it reports reaches a player half taken down.
    if (_backend) {
        _backend->setStatusHandler(nullptr);
        _backend->setCuePointHandler(nullptr);
        _backend->close();
        _backend.reset();
    }
    _callback = nullptr;
    // The video is a child of the native overlay, not of the player, so removeChildren() below
    // does not reach it.
    if (_video) {
        _video->clear();
        _video->removeFromParent();
        _video.reset();
    }
    removeChildren(0, -1, true);
    _quad.reset();
    SpriteBase::dispose();
}

void NativeVideoPlayer::setupFromLayout(const Value& item)
{
    _path = LayoutUtil::getStringValue(item, "video", "").value_or("");
    if (_path.empty())
        throw platform::runtime::Error(NO_VIDEO);
    _loop = LayoutUtil::getBooleanValue(item, "loop", false);
    // Fractions are cut off, not rounded: 29.97 gives 29.
    _fps = static_cast<std::int32_t>(std::trunc(LayoutUtil::getNumberValue(item, "fps", 24)));
    _soundGroup = LayoutUtil::getStringValue(item, "soundGroup", core::AudioManager::GROUP_SFX)
                      .value_or(core::AudioManager::GROUP_SFX);
    setWidth(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_WIDTH, 1));
    setHeight(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_HEIGHT, 1));
    SpriteBase::setupFromLayout(withoutBaseImage(item));
}

} // namespace tindrel::ui::widget
