#include "tindrel/ui/screen/ScreenBase.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/IScreenSpace.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/ui/screen/ModalBackdrop.hpp"
#include "tindrel/ui/transition/TransitionBase.hpp"

namespace tindrel::ui::screen {

using layout::LayoutUtil;
using platform::display::DisplayObjectContainer;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Quad;
using platform::runtime::Error;
using transition::TransitionBase;

namespace {
const std::string KEY_IS_MODAL = "isModal";
const std::string KEY_PLAY_SOUND_ONCE = "playTransitionSoundOnce";
const std::string KEY_IN_SOUND = "transitionInSoundFile";
const std::string KEY_OUT_SOUND = "transitionOutSoundFile";
const std::string KEY_TRANSITION_IN = "transitionIn";
const std::string KEY_TRANSITION_OUT = "transitionOut";
} // namespace

ScreenBase::ScreenBase()
{
    // Virtual dispatch at call time: a subclass's generateModal is the one used.
    modalGenerator = [this] { return generateModal(); };
}

ScreenBase::~ScreenBase()
{
    // A listener that watches this screen is inert once it is gone; only an unwatched one must
    // be taken off the bus (which may itself be gone when screens die at exit).
    if (_listensForResize && !_resizeListenerWatched)
        events::GlobalEventBus::removeEventListener(Event::RESIZE, resizeListener());
}

EventListener ScreenBase::resizeListener()
{
    return EventListener::member(this, &ScreenBase::onResize);
}

void ScreenBase::init()
{
    events::GlobalEventBus::addEventListener(Event::RESIZE, resizeListener());
    _listensForResize = true;
    _resizeListenerWatched = !weak_from_this().expired();
    SpriteBase::init();
}

void ScreenBase::dispose()
{
    if (_listensForResize) {
        events::GlobalEventBus::removeEventListener(Event::RESIZE, resizeListener());
        _listensForResize = false;
    }
    // Forgotten first, disposed last: disposing a transition cuts short a run that a change of
    // the layer may be playing, and that change goes on at once. It must find the screen
    // disposed already, not run the screen's hooks halfway through its disposal.
    const auto in = std::move(_inTransition);
    _inTransition.reset();
    const auto out = std::move(_outTransition);
    _outTransition.reset();
    SpriteBase::dispose();
    if (in)
        in->dispose();
    if (out)
        out->dispose();
}

void ScreenBase::setInTransition(std::shared_ptr<TransitionBase> transition)
{
    if (_inTransition && _inTransition != transition)
        _inTransition->dispose();
    _inTransition = std::move(transition);
}

void ScreenBase::setOutTransition(std::shared_ptr<TransitionBase> transition)
{
    if (_outTransition && _outTransition != transition)
        _outTransition->dispose();
    _outTransition = std::move(transition);
}

void ScreenBase::setupFromLayout(const Value& item)
{
    isModal = LayoutUtil::getBooleanValue(item, KEY_IS_MODAL, isModal);
    playTransitionSoundOnce = LayoutUtil::getBooleanValue(item, KEY_PLAY_SOUND_ONCE, true);
    _inSoundFile = LayoutUtil::getStringValue(item, KEY_IN_SOUND, "").value_or("");
    _outSoundFile = LayoutUtil::getStringValue(item, KEY_OUT_SOUND, "").value_or("");
    if (item.has(KEY_TRANSITION_IN) && !item.get(KEY_TRANSITION_IN).isNull())
        setInTransition(buildTransition(item.get(KEY_TRANSITION_IN), KEY_TRANSITION_IN));
    if (item.has(KEY_TRANSITION_OUT) && !item.get(KEY_TRANSITION_OUT).isNull())
        setOutTransition(buildTransition(item.get(KEY_TRANSITION_OUT), KEY_TRANSITION_OUT));
    SpriteBase::setupFromLayout(item);
}

std::shared_ptr<TransitionBase> ScreenBase::buildTransition(const Value& descriptor, const std::string& key)
{
    // A copy, so that the layout record shared by every screen built from it stays as it is.
    const Value copy = data::LayoutData::duplicateObject(descriptor);
    const Value args = copy.get("args");
    if (!args.isList())
        throw Error(TRANSITION_NEEDS_ARGS + key + " of " + name());
    if (args.size() > 0)
        args.asList()[0] = Value(LayoutUtil::parseTargetString(args.at(0).toString(), this));
    return std::dynamic_pointer_cast<TransitionBase>(Engine::objectConstructor().create(copy));
}

void ScreenBase::onResize(Event&)
{
    if (const auto layout = topLayout())
        layout->resize();
}

void ScreenBase::onStartIn(DisplayObjectContainer& parent)
{
    parent.addChild(self());
    alignFromLayout();
    playTransitionSound(_inSoundFile, _inSoundPlayed);
}

void ScreenBase::onStartOut()
{
    playTransitionSound(_outSoundFile, _outSoundPlayed);
}

void ScreenBase::onInComplete()
{
}

void ScreenBase::onOutComplete(bool dispose)
{
    removeFromParent(dispose);
}

std::shared_ptr<Quad> ScreenBase::generateModal()
{
    return std::make_shared<ModalBackdrop>(IScreenSpace::boundsFor(*this));
}

void ScreenBase::playTransitionSound(const std::string& path, bool& played)
{
    if (path.empty() || (playTransitionSoundOnce && played))
        return;
    core::AudioManager::instance().playSound(core::AudioManager::GROUP_SFX, path);
    played = true;
}

} // namespace tindrel::ui::screen
