/*
 * Shows part of a larger panel through a clip rectangle and moves the panel behind it. Children
 * added to the container go to the panel, whose content bounds are measured in init and again in
 * invalidate; the scroll range rests on these stored bounds, so invalidate must follow a change of
 * content. Touches record positions that the per-frame step turns into dragging and then coasting,
 * while scroll bars, the wheel and callers go through scrollToTargets. Either way the panel is
 * clamped first, then snapped, and the bars are updated last.
 */
#include "tindrel/ui/widget/ScrollingContainer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Framework.hpp"
#include "platform/display/MouseWheelEvent.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchPhase.hpp"
#include "platform/display/Transitions.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/IScreenSpace.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Quad;
using platform::display::TouchEvent;
using platform::display::TouchPhase;

namespace {

// As a scroll target or distance, NaN means that the axis is left alone, since 0 is a valid place.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double WHEEL_JUMP = 20;
constexpr double WHEEL_EASE = 10;

// The quad is made at least 1 by 1 and sized afterwards, so a view of size zero still starts from
// a quad with an extent.
std::shared_ptr<Quad> catcher(double width, double height, std::uint32_t color, bool debug)
{
    auto quad = std::make_shared<Quad>(std::max(width, 1.0), std::max(height, 1.0), color);
    quad->setWidth(width);
    quad->setHeight(height);
    quad->setAlpha(debug ? 0.5 : 0);
    return quad;
}

void resize(Quad& quad, double width, double height)
{
    // The scales go back to 1 first, so the new size does not build on an earlier scaling.
    quad.setScaleX(1);
    quad.setScaleY(1);
    quad.setWidth(width);
    quad.setHeight(height);
}

} // namespace

ScrollingContainer::ScrollingContainer() : _panel(std::make_shared<SpriteBase>())
{
    // The base method is named outright because addChildAt of this class would hand the panel to
    // itself.
    DisplayObjectContainer::addChildAt(_panel, 0);
}

// Removes every entry of this container, so that one destroyed without dispose leaves no dangling
// pointer for the wheel handler to follow.
ScrollingContainer::~ScrollingContainer()
{
    std::erase(s_activeScrollingContainers, this);
}

ScrollingContainer::Rectangle ScrollingContainer::screenSize() const
{
    const IScreenSpace* screen = IScreenSpace::current();
    return screen ? screen->bounds() : Rectangle{0, 0, 0, 0};
}

// ---- The view ----

double ScrollingContainer::width() const
{
    const auto& clip = clipRect();
    return clip ? clip->width : screenSize().width;
}

double ScrollingContainer::height() const
{
    const auto& clip = clipRect();
    return clip ? clip->height : screenSize().height;
}

// Sizing changes the clip rectangle and not the scale. Without a clip yet, the other side starts
// from the screen's size, or from 0 while there is no screen.
void ScrollingContainer::setWidth(double value)
{
    Rectangle view = clipRect().value_or(screenSize());
    view.x = 0;
    view.y = 0;
    view.width = value;
    setClipRect(view);
}

void ScrollingContainer::setHeight(double value)
{
    Rectangle view = clipRect().value_or(screenSize());
    view.x = 0;
    view.y = 0;
    view.height = value;
    setClipRect(view);
}

// The bounds are those of the view, not of the content. All four corners are transformed because a
// rotation can make any of them the outermost: a view of 200 by 100 turned by 90 degrees measures
// 100 by 200.
ScrollingContainer::Rectangle ScrollingContainer::getBounds(const DisplayObject* targetSpace) const
{
    const double w = width();
    const double h = height();
    if (!targetSpace)
        return {0, 0, w, h};
    const auto matrix = getTransformationMatrix(targetSpace);
    const Point corners[] = {matrix.transformPoint(0, 0), matrix.transformPoint(w, 0), matrix.transformPoint(0, h),
                             matrix.transformPoint(w, h)};
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// ---- Children go to the panel ----

std::shared_ptr<DisplayObject> ScrollingContainer::addChild(std::shared_ptr<DisplayObject> child)
{
    // The child methods work on the panel while there is one, and on the container itself once
    // dispose has let it go. From init on, the panel area goes in at index 0 of the panel, so it
    // counts in numChildren and in the indexes.
    return _panel ? _panel->addChild(std::move(child)) : SpriteBase::addChild(std::move(child));
}

std::shared_ptr<DisplayObject> ScrollingContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index)
{
    return _panel ? _panel->addChildAt(std::move(child), index) : SpriteBase::addChildAt(std::move(child), index);
}

std::shared_ptr<DisplayObject> ScrollingContainer::getChildAt(int index) const
{
    return _panel ? _panel->getChildAt(index) : SpriteBase::getChildAt(index);
}

std::shared_ptr<DisplayObject> ScrollingContainer::getChildByName(const std::string& name) const
{
    return _panel ? _panel->getChildByName(name) : SpriteBase::getChildByName(name);
}

std::shared_ptr<DisplayObject> ScrollingContainer::removeChild(DisplayObject* child, bool dispose)
{
    return _panel ? _panel->removeChild(child, dispose) : SpriteBase::removeChild(child, dispose);
}

std::shared_ptr<DisplayObject> ScrollingContainer::removeChildAt(int index, bool dispose)
{
    return _panel ? _panel->removeChildAt(index, dispose) : SpriteBase::removeChildAt(index, dispose);
}

void ScrollingContainer::removeChildren(int beginIndex, int endIndex, bool dispose)
{
    if (_panel)
        _panel->removeChildren(beginIndex, endIndex, dispose);
    else
        SpriteBase::removeChildren(beginIndex, endIndex, dispose);
}

int ScrollingContainer::numChildren() const
{
    return _panel ? _panel->numChildren() : SpriteBase::numChildren();
}

int ScrollingContainer::getChildIndex(const DisplayObject* child) const
{
    if (_panel) {
        for (const DisplayObject* o = child; o; o = o->parent())
            if (o == _panel.get())
                return _panel->getChildIndex(child);
    }
    return SpriteBase::getChildIndex(child);
}

// ---- Set-up ----

void ScrollingContainer::setupFromLayout(const Value& item)
{
    // The size comes first because the defaults below and the quads made in init read width() and
    // height(), and init runs within the base's set-up.
    setWidth(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_WIDTH, width()));
    setHeight(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_HEIGHT, height()));
    _touchScroll = LayoutUtil::getBooleanValue(item, "touchScroll", true);
    _mouseWheelScroll = LayoutUtil::getBooleanValue(item, "mouseWheelScroll", true);
    _maxDistance = LayoutUtil::getNumberValue(item, "maxDistance", 100);
    _distanceFalloff = LayoutUtil::getNumberValue(item, "distanceFalloff", 2);
    _scrollX = LayoutUtil::getBooleanValue(item, "scrollX", true);
    _scrollY = LayoutUtil::getBooleanValue(item, "scrollY", true);
    _paddingLeft = LayoutUtil::getIntValue(item, "paddingLeft", 0);
    _paddingRight = LayoutUtil::getIntValue(item, "paddingRight", 0);
    _paddingTop = LayoutUtil::getIntValue(item, "paddingTop", 0);
    _paddingBottom = LayoutUtil::getIntValue(item, "paddingBottom", 0);
    _panelWidth = LayoutUtil::getNumberValue(item, "panelWidth", width());
    _panelHeight = LayoutUtil::getNumberValue(item, "panelHeight", height());
    _animatePixelsPerSecond = LayoutUtil::getIntValue(item, "animatePixelsPerSecond", 100);
    if (_mouseWheelScroll)
        s_activeScrollingContainers.push_back(this);
    const bool screenSpace = LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_USE_SCREEN_SPACE, false);
    const double percentWidth = LayoutUtil::getNumberValue(item, "panelPercentWidth", -1);
    // -1 stands for a missing key. A percentage replaces panelWidth and is rounded with halves up:
    // 50 percent of 333 is 166.5 and gives 167.
    if (percentWidth != -1)
        _panelWidth = std::floor(percentWidth / 100 * (screenSpace ? screenSize().width : width()) + 0.5);
    const double percentHeight = LayoutUtil::getNumberValue(item, "panelPercentHeight", -1);
    if (percentHeight != -1)
        _panelHeight = std::floor(percentHeight / 100 * (screenSpace ? screenSize().height : height()) + 0.5);
    SpriteBase::setupFromLayout(item);
    setWidth(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_WIDTH, width()));
    setHeight(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_HEIGHT, height()));
}

void ScrollingContainer::init()
{
    _scrollArea = catcher(width(), height(), 0x00FF00, showDebug());
    DisplayObjectContainer::addChildAt(_scrollArea, 0);
    // Measured before the panel area goes in, so that the bounds cover the content alone.
    _panelBounds = _panel->getBounds(_panel.get());
    _panelArea = catcher(_panelWidth, _panelHeight, 0x0000FF, showDebug());
    _panelArea->setX(_panelBounds.x);
    _panelArea->setY(_panelBounds.y);
    _panel->addChildAt(_panelArea, 0);
    _panel->setX(_paddingLeft);
    _panel->setY(_paddingTop);
    if (_touchScroll)
        addEventListener(TouchEvent::TOUCH, EventListener::member(this, &ScrollingContainer::onTouch));
    auto* framework = platform::display::Framework::current();
    if (_scrollY && _mouseWheelScroll && !ButtonBase::isMobile() && framework && framework->stage()) {
        // The stage is remembered so that dispose takes the listener off the same one even if the
        // current framework has changed; the weak pointer does not keep it alive.
        _wheelSource = framework->stage();
        framework->stage()->addEventListener(platform::display::MouseWheelEvent::MOUSE_WHEEL,
                                             EventListener::keyed(this, "mouseWheel", &ScrollingContainer::onMouseWheel));
    }
    events::GlobalEventBus::addEventListener(Event::RESIZE,
                                             EventListener::keyed(this, "resize", [this](Event& e) { onResize(&e); }));
    SpriteBase::init();
}

void ScrollingContainer::dispose()
{
    if (const auto it = std::ranges::find(s_activeScrollingContainers, this); it != s_activeScrollingContainers.end())
        s_activeScrollingContainers.erase(it);
    if (const auto source = _wheelSource.lock())
        source->removeEventListener(platform::display::MouseWheelEvent::MOUSE_WHEEL,
                                    EventListener::keyed(this, "mouseWheel", &ScrollingContainer::onMouseWheel));
    _wheelSource.reset();
    removeEventListener(TouchEvent::TOUCH, EventListener::member(this, &ScrollingContainer::onTouch));
    // The tween's callbacks hold a bare this, so it must stop before the container goes.
    stopAnimatedScroll();
    if (_panel) {
        // With _panel empty, the child methods fall back to the container's own list, which is
        // where the panel itself must be taken out. The local pointer keeps the panel alive
        // meanwhile.
        const auto panel = std::move(_panel);
        _panel.reset();
        panel->removeChildren(0, -1, true);
        panel->removeFromParent(true);
    }
    // Owner and key identify the listener, so an empty function is enough to remove the one added
    // in init.
    events::GlobalEventBus::removeEventListener(Event::RESIZE, EventListener::keyed(this, "resize", [](Event&) {}));
    _horizontalScrollBar.reset();
    _verticalScrollBar.reset();
    SpriteBase::dispose();
}

void ScrollingContainer::onResize(Event*)
{
    if (_scrollArea)
        resize(*_scrollArea, width(), height());
}

// ---- Touch and the per-frame step ----

void ScrollingContainer::onTouch(Event& event)
{
    const auto touch = static_cast<TouchEvent&>(event).getTouch(this);
    if (!touch || !_panel)
        return;
    _lastTouchCoords = _touchCoords;
    _touchCoords = touch->getLocation(this);
    const std::string& phase = touch->phase();
    if (phase == TouchPhase::BEGAN) {
        stopAnimatedScroll();
        // The distance between panel and finger at the press, cut to whole pixels; dragging adds
        // it back, so the panel does not jump to the finger.
        _offsetX = static_cast<std::int32_t>(_panel->x() - _touchCoords->x);
        _offsetY = static_cast<std::int32_t>(_panel->y() - _touchCoords->y);
        _distanceX = 0;
        _distanceY = 0;
        _tweeningX = false;
        _tweeningY = false;
        _scrolling = true;
    } else if (phase == TouchPhase::ENDED) {
        _tweeningX = _scrollX;
        _tweeningY = _scrollY;
        _touchCoords.reset();
        _lastTouchCoords.reset();
        _scrolling = false;
    }
}

void ScrollingContainer::onUpdateAfterChildren(double deltaTime)
{
    if (!isCulled() && _panel) {
        if (!_scrolling && (_tweeningX || _tweeningY)) {
            // One coasting frame for one axis: move by the speed, then reduce it by the falloff
            // until it reaches or crosses 0. A speed of 5 with a falloff of 2 moves the panel by
            // 5, 3 and 1, 9 in all. The step counts frames and does not use deltaTime.
            const auto coast = [this](double& velocity, bool& moving, bool on, bool can, bool horizontal) {
                if (!on || !can)
                    return;
                if (std::isnan(velocity))
                    velocity = 0;
                if (horizontal)
                    _panel->setX(_panel->x() + velocity);
                else
                    _panel->setY(_panel->y() + velocity);
                const double s = velocity < 0 ? -1 : 1;
                velocity -= _distanceFalloff * s;
                if ((s > 0 && velocity <= 0) || (s < 0 && velocity >= 0))
                    moving = false;
            };
            coast(_distanceX, _tweeningX, _scrollX, canScrollHorizontally(), true);
            coast(_distanceY, _tweeningY, _scrollY, canScrollVertically(), false);
            clampBounds();
            snapPanel();
            updateScrollBars();
        } else if (_scrolling) {
            if (_scrollX && canScrollHorizontally() && _touchCoords && _lastTouchCoords) {
                // The speed keeps its sign but is limited: with a _maxDistance of 100, a change of
                // -140 gives -100. It is kept for coasting after the release; the panel itself is
                // placed from the touch, not by adding up these changes.
                const double d = _touchCoords->x - _lastTouchCoords->x;
                _distanceX = std::min(_maxDistance, std::abs(d)) * (d < 0 ? -1 : 1);
                _panel->setX(_touchCoords->x + _offsetX);
            }
            if (_scrollY && canScrollVertically() && _touchCoords && _lastTouchCoords) {
                const double d = _touchCoords->y - _lastTouchCoords->y;
                _distanceY = std::min(_maxDistance, std::abs(d)) * (d < 0 ? -1 : 1);
                _panel->setY(_touchCoords->y + _offsetY);
            }
            clampBounds();
            snapPanel();
            updateScrollBars();
        }
    }
    SpriteBase::onUpdateAfterChildren(deltaTime);
}

// ---- Bounds, bars ----

bool ScrollingContainer::canScrollHorizontally() const
{
    return _panelBounds.width > width();
}

bool ScrollingContainer::canScrollVertically() const
{
    return _panelBounds.height > height();
}

double ScrollingContainer::topPos() const
{
    return -_panelBounds.y;
}

double ScrollingContainer::bottomPos() const
{
    // The panel's y at which the end of the content meets the bottom of the view: content of 500
    // from y 0 in a view of 200 gives -300. Padding is not counted.
    return -(_panelBounds.height + _panelBounds.y - height());
}

// Without padding, content of 500 in a view of 200 is held between 0 and -300: at x 30 it goes
// back to 0, and at -350 its end lies at 150, short of 200, so x becomes -300. Being put back also
// clears the axis's moving flag, which ends the coasting.
void ScrollingContainer::clampBounds()
{
    if (!_panel)
        return;
    const Rectangle& b = _panelBounds;
    if (_scrollX) {
        const double v = std::trunc(width());
        if (b.x + _panel->x() > _paddingRight || b.width + _paddingLeft + _paddingRight < v) {
            _panel->setX(_paddingLeft - b.x);
            _tweeningX = false;
        } else if (b.x + b.width + _panel->x() < v - _paddingLeft - _paddingRight) {
            _panel->setX(v - _paddingRight - (b.x + b.width));
            _tweeningX = false;
        }
    }
    if (_scrollY) {
        const double v = std::trunc(height());
        if (b.y + _panel->y() > _paddingBottom || b.height + _paddingTop + _paddingBottom < v) {
            _panel->setY(_paddingTop - b.y);
            _tweeningY = false;
        } else if (b.y + b.height + _panel->y() < v - _paddingTop - _paddingBottom) {
            _panel->setY(v - _paddingBottom - (b.y + b.height));
            _tweeningY = false;
        }
    }
}

void ScrollingContainer::snapPanel()
{
    if (_panel && snapToPixels()) {
        _panel->setX(std::round(_panel->x()));
        _panel->setY(std::round(_panel->y()));
    }
}

void ScrollingContainer::updateScrollBars()
{
    if (!_panel)
        return;
    // The bar's value as the panel's place between its two ends; a panel that fits its view
    // (nothing to travel) reads 0 instead of dividing by zero.
    const auto value = [](double p, double v, double pos) {
        // For a panel of 300 in a view of 100, pos 0 gives 2 * (1 - 200 / 200) = 0 and pos -200
        // gives 2 * (1 - 200 / 400) = 1.
        const double denominator = p - v - pos;
        return denominator == 0 ? 0.0 : 2 * (1 - (p - v) / denominator);
    };
    // Called without doUpdate, the bar's scrollTo sends no event, so moving the bar here does not
    // come back through onScrollBarMoved.
    if (_horizontalScrollBar)
        _horizontalScrollBar->scrollTo(value(_panel->width(), width(), _panel->x()));
    if (_verticalScrollBar)
        _verticalScrollBar->scrollTo(value(_panel->height(), height(), _panel->y()));
}

void ScrollingContainer::updateScrollControl()
{
    if (_horizontalScrollBar && _scrollX)
        _horizontalScrollBar->setEnabled(canScrollHorizontally());
    if (_verticalScrollBar && _scrollY)
        _verticalScrollBar->setEnabled(canScrollVertically());
}

void ScrollingContainer::setHorizontalScrollBar(const std::shared_ptr<ScrollBar>& bar)
{
    if (_horizontalScrollBar)
        _horizontalScrollBar->removeEventListener(ScrollBar::SCROLL,
                                                  EventListener::member(this, &ScrollingContainer::onScrollBarMoved));
    _horizontalScrollBar = bar;
    if (bar)
        bar->addEventListener(ScrollBar::SCROLL, EventListener::member(this, &ScrollingContainer::onScrollBarMoved));
    updateScrollBars();
    updateScrollControl();
}

void ScrollingContainer::setVerticalScrollBar(const std::shared_ptr<ScrollBar>& bar)
{
    if (_verticalScrollBar)
        _verticalScrollBar->removeEventListener(ScrollBar::SCROLL,
                                                EventListener::member(this, &ScrollingContainer::onScrollBarMoved));
    _verticalScrollBar = bar;
    if (bar)
        bar->addEventListener(ScrollBar::SCROLL, EventListener::member(this, &ScrollingContainer::onScrollBarMoved));
    updateScrollBars();
    updateScrollControl();
}

void ScrollingContainer::onScrollBarMoved(Event& event)
{
    const double u = event.data().toNumber();
    // The fraction maps to the hidden length: content of 500 in a view of 200 at 0.5 puts the
    // panel at -150. The bar is not updated in return, since it already stands where the user put
    // it.
    if (event.currentTarget() == _horizontalScrollBar.get())
        scrollTo(-(_panelBounds.width - width()) * u, NaN, false, false);
    else if (event.currentTarget() == _verticalScrollBar.get())
        scrollTo(NaN, -(_panelBounds.height - height()) * u, false, false);
}

// ---- Scrolling by calls ----

void ScrollingContainer::stopAnimatedScroll()
{
    if (!_animatedScroll)
        return;
    const auto tween = std::move(_animatedScroll);
    _animatedScroll.reset();
    removeAnimatable(tween.get());
}

void ScrollingContainer::scrollTo(double toX, double toY, bool animate, bool update)
{
    stopAnimatedScroll();
    scrollToTargets(toX, toY, animate, update);
}

// Moves the axes that have a target and room to scroll, at once or by a tween. While there is a
// panel, SCROLL_COMPLETE is sent even if nothing had to move.
void ScrollingContainer::scrollToTargets(double toX, double toY, bool animate, bool update)
{
    if (!_panel)
        return;
    const bool moveX = !std::isnan(toX) && canScrollHorizontally();
    const bool moveY = !std::isnan(toY) && canScrollVertically();
    const auto complete = [this] { dispatchEventWith(SCROLL_COMPLETE, true, Value(self())); };
    if (!animate) {
        if (moveX)
            _panel->setX(toX);
        if (moveY)
            _panel->setY(toY);
        clampBounds();
        snapPanel();
        if (update)
            updateScrollBars();
        complete();
        return;
    }
    const double timeX = moveX ? std::abs(toX - _panel->x()) / _animatePixelsPerSecond : 0;
    const double timeY = moveY ? std::abs(toY - _panel->y()) / _animatePixelsPerSecond : 0;
    // One tween serves both axes, so they arrive together: 300 across and 100 down at 100 pixels
    // per second take 3 seconds.
    const double duration = std::max(timeX, timeY);
    if (duration <= 0) {
        complete();
        return;
    }
    auto tween = std::make_shared<platform::display::Tween>(_panel, duration, platform::display::Transitions::EASE_OUT);
    if (moveX) {
        tween->animate("x", toX);
        _tweeningX = true;
    }
    if (moveY) {
        tween->animate("y", toY);
        _tweeningY = true;
    }
    // The target itself is not limited, so each step is clamped; a target beyond the end holds the
    // panel at the end until the time runs out.
    tween->setOnUpdate(platform::runtime::Function::keyed(this, "scrollUpdate", [this, update] {
        clampBounds();
        snapPanel();
        if (update)
            updateScrollBars();
    }));
    tween->setOnComplete(platform::runtime::Function::keyed(this, "scrollComplete", [this, complete] {
        // The state is cleared before the event goes out, because a listener may start a new
        // scroll, whose tween and flags must not be wiped afterwards.
        _tweeningX = false;
        _tweeningY = false;
        _animatedScroll.reset();
        complete();
    }));
    _animatedScroll = tween;
    addAnimatable(tween);
}

void ScrollingContainer::scrollBy(double byX, double byY, bool animate, bool update)
{
    stopAnimatedScroll();
    if (!_panel)
        return;
    const double toX = std::isnan(byX) ? NaN : _panel->x() + (animate || canScrollHorizontally() ? byX : 0);
    const double toY = std::isnan(byY) ? NaN : _panel->y() + (animate || canScrollVertically() ? byY : 0);
    scrollToTargets(toX, toY, animate, update);
}

void ScrollingContainer::centerOnPoint(const Point& point, const DisplayObject* space, bool animate, bool lockX,
                                       bool lockY)
{
    if (!_panel)
        return;
    const Point global = space ? space->localToGlobal(point) : point;
    const Point c = globalToLocal(global);
    // Moves the panel by the gap between the point and the middle of the view: with the panel at
    // -40, the point at 150 and a view of 200, the target is -40 - 150 + 100 = -90, and the point
    // lands on 100.
    const double targetX = _panel->x() - c.x + width() / 2;
    const double targetY = _panel->y() - c.y + height() / 2;
    scrollTo(lockX ? NaN : targetX, lockY ? NaN : targetY, animate, true);
}

void ScrollingContainer::centerOn(const DisplayObject& target, bool animate, bool lockX, bool lockY)
{
    // It is the target's own origin that gets centred, not the middle of its picture.
    centerOnPoint({0, 0}, &target, animate, lockX, lockY);
}

void ScrollingContainer::invalidate()
{
    if (_scrollArea)
        resize(*_scrollArea, width(), height());
    if (!_panel)
        return;
    // Taken out while measuring, or its old size would hold the bounds open after the content has
    // shrunk.
    if (_panelArea)
        _panelArea->removeFromParent();
    Rectangle b = _panel->getBounds(_panel.get());
    // The bounds are in the panel's own space; the scale turns them into the container's units, in
    // which the view is measured.
    b.x *= _panel->scaleX();
    b.width *= _panel->scaleX();
    b.y *= _panel->scaleY();
    b.height *= _panel->scaleY();
    _panelBounds = b;
    if (_panelArea) {
        _panelArea->setX(0);
        _panelArea->setY(0);
        resize(*_panelArea, b.width, b.height);
        _panel->addChildAt(_panelArea, 0);
    }
    clampBounds();
    updateScrollControl();
}

void ScrollingContainer::clear(bool dispose)
{
    if (!_panel)
        return;
    // Taken out first, so that it is not disposed with the content. The stored bounds stay as they
    // were until invalidate.
    if (_panelArea)
        _panelArea->removeFromParent();
    _panel->removeChildren(0, -1, dispose);
    _panel->setX(0);
    _panel->setY(0);
    if (_panelArea)
        _panel->addChildAt(_panelArea, 0);
}

// ---- The wheel ----

void ScrollingContainer::onMouseWheel(Event& event)
{
    // Several containers may listen on the stage, but the first one called picks among all
    // registered ones, so the others must not handle the same event.
    event.stopImmediatePropagation();
    const auto* wheel = dynamic_cast<const platform::display::MouseWheelEvent*>(&event);
    if (!wheel)
        return;
    ScrollingContainer* picked = nullptr;
    int best = -1;
    const auto registry = s_activeScrollingContainers;
    for (auto* container : registry) {
        if (!container->visible())
            continue;
        const Point local = container->globalToLocal({wheel->stageX(), wheel->stageY()});
        if (!container->hitTest(local))
            continue;
        const int index = container->getAdditiveIndex();
        // The highest index wins, and on a tie the container registered first.
        if (index > best) {
            best = index;
            picked = container;
        }
    }
    if (!picked || !picked->_scrollY)
        return;
    // Scrolling sends SCROLL_COMPLETE, and a listener could drop the container; this keeps it
    // alive through both calls.
    const auto keep = picked->self();
    // An immediate jump followed by an eased rest: a delta of 3 moves 60 pixels at once and 30
    // more by tween, as far as the ends allow.
    picked->scrollBy(NaN, wheel->delta() * WHEEL_JUMP, false, true);
    picked->scrollBy(NaN, wheel->delta() * WHEEL_EASE, true, true);
}

} // namespace tindrel::ui::widget
