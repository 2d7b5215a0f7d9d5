/*
 * Shows at most one tooltip at a time for the targets registered with it. Each registration puts a
 * touch listener on its target; a hover builds a tooltip from the layout, sizes it, adds it to the
 * screen layer and places it, and any other touch event heard from a target removes it. While it
 * shows, a frame listener moves it or refreshes its text if the registration asks for that. The
 * map is keyed by raw address and holds targets weakly, so dead entries are purged before a touch
 * or a query is answered.
 */
#include "tindrel/ui/tooltips/TooltipManager.hpp"

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchPhase.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::ui::tooltips {

using platform::display::DisplayObject;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Point;
using platform::display::TouchEvent;
using platform::display::TouchPhase;

namespace {
std::unique_ptr<TooltipManager> s_instance;
}

TooltipManager& TooltipManager::instance()
{
    if (!s_instance)
        s_instance = std::make_unique<TooltipManager>();
    return *s_instance;
}

void TooltipManager::resetInstance()
{
    if (!s_instance)
        return;
    // The touch listeners capture the manager's raw pointer and are keyed by it, so they must come
    // off while this instance still exists.
    s_instance->removeTooltip();
    for (auto& [key, registration] : s_instance->_tooltips)
        if (auto target = registration.target.lock())
            target->removeEventListener(TouchEvent::TOUCH, s_instance->touchListener(target.get()));
    s_instance.reset();
}

void TooltipManager::installSpriteRegistrar()
{
    SpriteBase::setTooltipRegistrar(
        [](SpriteBase& target, const std::string& text, bool followMouse, const std::string& position) {
            // The manager is looked up at each registration instead of being captured, so the
            // registrar reaches the current one even after resetInstance.
            instance().registerTooltip(std::static_pointer_cast<DisplayObject>(target.shared_from_this()), text,
                                       followMouse, position);
        });
}

void TooltipManager::init(const std::shared_ptr<platform::display::DisplayObjectContainer>& screenLayer,
                          const std::string& tooltipLayoutName)
{
    _screenLayer = screenLayer;
    _tooltipLayoutName = tooltipLayoutName;
}

EventListener TooltipManager::touchListener(DisplayObject* target)
{
    // One listener per target, comparable so that it can be taken off again.
    return EventListener::keyed(this, "touch" + std::to_string(reinterpret_cast<std::uintptr_t>(target)),
                                [this, target](Event& event) { onTouch(target, event); });
}

void TooltipManager::registerTooltip(const std::shared_ptr<DisplayObject>& target, const std::string& text,
                                     bool followMouse, const std::string& position,
                                     TooltipData::UpdateCallback updateCallback,
                                     std::optional<platform::runtime::Value> updateCallbackArgs)
{
    if (!_isAvailable)
        return;
    // The layout name doubles as the sign that init has run.
    if (!_tooltipLayoutName) {
        utils::Debugger::logWarning(this, INIT_FIRST);
        return;
    }
    if (!target)
        return;
    dropGoneTargets();
    // emplace would keep an existing entry, so an earlier registration of the same target has to
    // go first, together with its listener.
    unRegisterTooltip(target.get());
    _tooltips.emplace(target.get(), Registration{target, TooltipData(text, followMouse, position,
                                                                     std::move(updateCallback),
                                                                     std::move(updateCallbackArgs))});
    target->addEventListener(TouchEvent::TOUCH, touchListener(target.get()));
}

void TooltipManager::unRegisterTooltip(const DisplayObject* target)
{
    const auto it = _tooltips.find(target);
    if (it == _tooltips.end())
        return;
    if (auto live = it->second.target.lock())
        live->removeEventListener(TouchEvent::TOUCH, touchListener(live.get()));
    _tooltips.erase(it);
}

bool TooltipManager::isRegistered(const DisplayObject* target)
{
    dropGoneTargets();
    return _tooltips.contains(target);
}

// Once a target is freed, a new object may get its address; purging dead entries keeps that object
// from inheriting the old registration.
void TooltipManager::dropGoneTargets()
{
    // A disposed target has lost its listeners; its registration must not outlive it either.
    for (auto it = _tooltips.begin(); it != _tooltips.end();) {
        const auto target = it->second.target.lock();
        if (!target || target->isDisposed())
            it = _tooltips.erase(it);
        else
            ++it;
    }
    // The shown tooltip is tested apart from the map, since its target may have been unregistered
    // meanwhile.
    if (const auto current = _currentTarget.lock(); _currentTooltip && (!current || current->isDisposed()))
        removeTooltip();
}

void TooltipManager::onTouch(DisplayObject* target, Event& event)
{
    dropGoneTargets();
    // Looked up after the purge, which may erase this very entry; a missing entry leaves touch
    // null and so ends in removal.
    const auto it = _tooltips.find(target);
    auto* touchEvent = dynamic_cast<TouchEvent*>(&event);
    const auto touch = touchEvent && it != _tooltips.end() ? touchEvent->getTouch(target) : nullptr;
    if (!enabled || !touch || touch->phase() != TouchPhase::HOVER) {
        removeTooltip();
        return;
    }
    // Recorded even while a tooltip is showing, because onEnterFrame places a pointer-following
    // one by these coordinates.
    _touchCoords = Point{touch->globalX(), touch->globalY()};
    if (_tooltipShowing)
        return;
    // _tooltipShowing is set as the last step of showTooltip, so a tooltip left behind by a show
    // that threw partway is cleared here.
    removeTooltip();
    const auto live = it->second.target.lock();
    if (!live)
        return;
    showTooltip(*live, it->second.data);
}

void TooltipManager::showTooltip(DisplayObject& target, const TooltipData& data)
{
    const auto layer = _screenLayer.lock();
    auto tooltip =
        std::dynamic_pointer_cast<Tooltip>(core::LayoutManager::instance().createLayout(*_tooltipLayoutName));
    // Without a layer or a fitting layout nothing is stored and _tooltipShowing stays false, so
    // the next hover tries again.
    if (!layer || !tooltip)
        return;
    _currentTooltip = tooltip;
    _currentTarget = std::static_pointer_cast<DisplayObject>(target.shared_from_this());
    // Data and text go in before placing, because placement reads the position from the stored
    // data and needs the width and height that the text gives.
    tooltip->setup(data, fadeTime, fadeDelay);
    tooltip->updateText(data.text);
    layer->addChild(tooltip);
    if (data.followMouse || data.updateCallback)
        tooltip->addEventListener(Event::ENTER_FRAME, EventListener::member(this, &TooltipManager::onEnterFrame));
    if (data.followMouse)
        placeByPointer();
    else
        placeByTarget(target);
    _tooltipShowing = true;
}

void TooltipManager::removeTooltip()
{
    _tooltipShowing = false;
    _currentTarget.reset();
    if (!_currentTooltip)
        return;
    // The member is emptied before the tooltip is disposed, so a nested call finds nothing left to
    // remove.
    const auto tooltip = std::move(_currentTooltip);
    tooltip->removeEventListener(Event::ENTER_FRAME, EventListener::member(this, &TooltipManager::onEnterFrame));
    tooltip->removeFromParent(true);
}

void TooltipManager::onEnterFrame(Event&)
{
    if (!enabled || !_currentTooltip || !_currentTooltip->tooltipData())
        return;
    const TooltipData data = *_currentTooltip->tooltipData();
    // The move comes before the text change, so a size altered by the callback counts from the
    // next frame's placement.
    if (data.followMouse)
        placeByPointer();
    if (data.updateCallback)
        _currentTooltip->updateText(data.updateCallback(data.updateCallbackArgs ? &*data.updateCallbackArgs : nullptr));
}

void TooltipManager::placeByTarget(const DisplayObject& target)
{
    const Point g = target.localToGlobal({0, 0});
    const double tw = target.width(), th = target.height();
    const double w = _currentTooltip->width(), h = _currentTooltip->height();
    const double p = padding;
    const std::string& position = _currentTooltip->tooltipData()->position;
    // For a target of 40 by 20 at (100, 200) and a tooltip of 60 by 30 with padding 10, "up" gives
    // (90, 160), centred above it, and "right" gives (150, 195).
    if (position == "up")
        keepOnScreen(g.x + (tw - w) / 2, g.y - h - p);
    else if (position == "down")
        keepOnScreen(g.x + (tw - w) / 2, g.y + th + p);
    else if (position == "left")
        keepOnScreen(g.x - w - p, g.y + (th - h) / 2);
    else if (position == "right")
        keepOnScreen(g.x + tw + p, g.y + (th - h) / 2);
    else
        keepOnScreen(g.x, g.y);
}

void TooltipManager::placeByPointer()
{
    const Point t = _touchCoords.value_or(Point{0, 0});
    const double w = _currentTooltip->width(), h = _currentTooltip->height();
    const double p = padding;
    const std::string& position = _currentTooltip->tooltipData()->position;
    // The anchor here is a point without size: with the pointer at (300, 200), a tooltip of 60 by
    // 30 and padding 10, "up" gives (270, 160) and "left" gives (230, 185).
    if (position == "up")
        keepOnScreen(t.x - w / 2, t.y - h - p);
    else if (position == "down")
        keepOnScreen(t.x - w / 2, t.y + p);
    else if (position == "left")
        keepOnScreen(t.x - w - p, t.y - h / 2);
    else if (position == "right")
        keepOnScreen(t.x + p, t.y - h / 2);
    else
        keepOnScreen(t.x, t.y);
}

void TooltipManager::keepOnScreen(double x, double y)
{
    platform::display::Rectangle screen;
    if (core::ScreenManager::hasInstance())
        screen = core::ScreenManager::instance().bounds();
    // Without the framework running (headless use) the layer's stage gives the size.
    if (screen.isEmpty())
        if (const auto layer = _screenLayer.lock())
            if (const auto* stage = layer->stage())
                screen = {0, 0, stage->stageWidth(), stage->stageHeight()};
    const double w = _currentTooltip->width(), h = _currentTooltip->height();
    const double p = padding;
    // Each axis is corrected on its own and keeps one padding to the edge. On a screen 800 wide,
    // with a tooltip 60 wide and padding 10, x 760 would reach 830 and becomes 730, while x 4
    // becomes 10.
    if (x < p)
        x = p;
    else if (x + w + p > screen.width)
        x = screen.width - w - p;
    if (y < p)
        y = p;
    else if (y + h + p > screen.height)
        y = screen.height - h - p;
    _currentTooltip->setX(x);
    _currentTooltip->setY(y);
}

} // namespace tindrel::ui::tooltips
