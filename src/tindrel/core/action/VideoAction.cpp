/*
 * Plays a video as one step of a queue, with side queues triggered by cue points. The constructor
 * turns the cue list into a table by name; start() builds the player and its modal screen and
 * wires cue, error and end notifications to this action. Each known cue builds a fresh queue that
 * runs beside the video. The end and an error both lead to onVideoComplete(), which takes player
 * and screen down before completing the step.
 */
#include "tindrel/core/action/VideoAction.hpp"

#include <cmath>

#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/core/action/VideoControlAction.hpp"
#include "tindrel/events/CuePointEvent.hpp"
#include "tindrel/events/Events.hpp"

namespace tindrel::core::action {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;

// Sizes lose their fraction toward zero, so a width of 640.9 becomes 640. Cues that are not a list
// leave the table empty, and entries that are not maps are skipped.
VideoAction::VideoAction(std::string path, double width, double height, Value cues)
    : _path(std::move(path)), _width(static_cast<std::int32_t>(std::trunc(width))),
      _height(static_cast<std::int32_t>(std::trunc(height)))
{
    if (!cues.isList())
        return;
    for (const Value& entry : cues.asList()) {
        if (!entry.isMap())
            continue;
        const Value actions = entry.get("actions");
        std::vector<Value> list;
        if (actions.isList())
            list.assign(actions.asList().begin(), actions.asList().end());
        _cues[entry.get("name").toString()] = std::move(list);
    }
}

std::shared_ptr<ActionQueue> VideoAction::cueQueue(const std::string& name) const
{
    // Uses find rather than the index operator, so asking for an unknown cue adds no entry.
    const auto it = _queues.find(name);
    return it == _queues.end() ? nullptr : it->second;
}

void VideoAction::start()
{
    _player = std::make_shared<ui::widget::IntegratedVideoPlayer>(_path);
    _player->setWidth(_width);
    _player->setHeight(_height);
    _player->addEventListener(events::Events::CUE_POINT_EVENT, EventListener::member(this, &VideoAction::onCuePoint));
    _player->addEventListener(events::Events::VIDEO_ERROR, EventListener::member(this, &VideoAction::onVideoError));
    const std::weak_ptr<platform::runtime::Object> weakSelf = weak_from_this();
    // The player may outlive this action in a screen being torn down: the callback checks.
    _player->setOnComplete([this, weakSelf](ui::widget::IVideoPlayer&) {
        if (const auto keep = weakSelf.lock())
            onVideoComplete();
    });
    _screen = std::make_shared<ui::screen::ScreenBase>();
    _screen->isModal = true;
    _screen->setHAlignment("center");
    _screen->setVAlignment("center");
    _screen->addChild(_player);
    ScreenManager::instance().pushScreen(LAYER, _screen);
    _player->play();
    Action::start();
}

void VideoAction::onCuePoint(Event& event)
{
    auto* cue = dynamic_cast<events::CuePointEvent*>(&event);
    if (!cue)
        return;
    const auto it = _cues.find(cue->cueName());
    if (it == _cues.end())
        return;
    auto queue = std::make_shared<ActionQueue>();
    for (const Value& descriptor : it->second) {
        // Actions are built from their descriptors at each firing, so a cue that fires twice gets
        // new action objects both times.
        auto action = Engine::objectConstructor().createAs<Action>(ObjectDescriptor(descriptor));
        if (!action)
            continue;
        if (auto* control = dynamic_cast<VideoControlAction*>(action.get()))
            control->targetVideo = _player;
        queue->enqueueAction(std::move(action));
    }
    // Stored before starting, so the table owns the queue once this function returns and
    // cueQueue() can already find it while its first step runs.
    _queues[cue->cueName()] = queue;
    queue->start();
}

void VideoAction::onVideoError(Event&)
{
    // A video that cannot be played never ends: its error ends the step, or the modal screen
    // would stay for ever.
    onVideoComplete();
}

void VideoAction::onVideoComplete()
{
    // Keeps this action alive to the end of the function, even if the teardown or complete() drops
    // its last outside owner.
    const auto keep = shared_from_this();
    if (_player) {
        // The local takes over ownership, so player() is null during the teardown while the object
        // itself lives until the block ends.
        const auto player = std::move(_player);
        _player.reset();
        player->removeEventListener(events::Events::CUE_POINT_EVENT,
                                    EventListener::member(this, &VideoAction::onCuePoint));
        player->removeEventListener(events::Events::VIDEO_ERROR,
                                    EventListener::member(this, &VideoAction::onVideoError));
        player->removeFromParent();
        player->dispose();
    }
    if (_screen) {
        const auto screen = std::move(_screen);
        _screen.reset();
        ScreenManager::instance().popScreen(screen->layerName, screen);
    }
    complete();
}

} // namespace tindrel::core::action
