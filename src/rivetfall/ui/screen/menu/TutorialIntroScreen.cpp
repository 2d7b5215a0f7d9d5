/*
 * Plays a video once and leaves through finish, whether the video completes or reports an error.
 * init finds the player, onStartIn attaches the listeners and starts it, and dispose undoes both.
 * The player is held through two pointers, one for playback and one for events, which are set and
 * cleared together.
 */
#include "rivetfall/ui/screen/menu/TutorialIntroScreen.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/tutorial/TutorialEvents.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/IVideoPlayer.hpp"

namespace rivetfall::ui::screen::menu {

using platform::display::EventListener;
using tindrel::events::Events;

void TutorialIntroScreen::init()
{
    ScreenBase::init();
    const auto item = getLayoutItem(OPENING_VIDEO);
    _video = dynamic_cast<tindrel::ui::widget::IVideoPlayer*>(item.get());
    _videoEvents = item.get();
    if (!_video)
        throw platform::runtime::Error(NO_VIDEO);
    _video->setOnComplete([this](tindrel::ui::widget::IVideoPlayer&) { finish(); });
}

void TutorialIntroScreen::listen(bool on)
{
    if (!_videoEvents || on == _listening)
        return;
    _listening = on;
    const EventListener started = EventListener::member(this, &TutorialIntroScreen::onVideoStarted);
    const EventListener failed = EventListener::member(this, &TutorialIntroScreen::onVideoError);
    if (on) {
        _videoEvents->addEventListener(Events::VIDEO_STARTED, started);
        _videoEvents->addEventListener(Events::VIDEO_ERROR, failed);
    } else {
        _videoEvents->removeEventListener(Events::VIDEO_STARTED, started);
        _videoEvents->removeEventListener(Events::VIDEO_ERROR, failed);
    }
}

void TutorialIntroScreen::onStartIn(platform::display::DisplayObjectContainer& parent)
{
    ScreenBase::onStartIn(parent);
    if (!_video || _finished)
        return;
    // Listening starts before play, so a start or error event sent during that call is not missed.
    listen(true);
    _video->play();
}

void TutorialIntroScreen::onVideoStarted(platform::display::Event&)
{
    if (_video)
        _video->resize();
}

void TutorialIntroScreen::onVideoError(platform::display::Event&)
{
    finish();
}

void TutorialIntroScreen::finish()
{
    // The end of the video and its failure may both come: the first one counts.
    if (_finished)
        return;
    // Set before the event goes out, so a listener that leads back here does not announce or pop
    // twice.
    _finished = true;
    // Keeps the screen alive until the pop below is done, even if a listener drops its last other
    // reference.
    const auto keep = self();
    tindrel::events::GlobalEventBus::dispatchEventWith(tutorial::TutorialEvents::INTRO_COMPLETE);
    tindrel::core::ScreenManager::instance().popScreen(layerName, std::dynamic_pointer_cast<ScreenBase>(self()));
}

void TutorialIntroScreen::dispose()
{
    listen(false);
    if (_video) {
        // The callback captures this, so it is cleared before stop; a completion reported by
        // stopping then cannot reach finish.
        _video->setOnComplete({});
        _video->stop(true);
    }
    _video = nullptr;
    _videoEvents = nullptr;
    ScreenBase::dispose();
}

} // namespace rivetfall::ui::screen::menu
