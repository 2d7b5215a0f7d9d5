/*
 * Keeps one rectangle of the stage uncovered by moving a frame and four panels around it. init
 * finds the five items and opens the whole stage through setWindowPosition, which later calls use
 * to close in on a target. Movement and fade tweens sit in separate lists, so replacing one kind
 * leaves the other running.
 */
#include "rivetfall/ui/widget/VisualFocusWidget.hpp"

#include "platform/display/Image.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/display/Tween.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/core/ScreenManager.hpp"

namespace rivetfall::ui::widget {

using platform::display::Tween;
using tindrel::ui::SpriteBase;

void VisualFocusWidget::init()
{
    SpriteBase::init();
    const auto find = [this](const std::string& id) {
        auto* item = getLayoutItem<SpriteBase>(id).get();
        if (!item)
            throw platform::runtime::Error(MISSING_ITEM + id);
        return item;
    };
    _window = find("window");
    _top = find("topPanel");
    _bottom = find("bottomPanel");
    _left = find("leftPanel");
    _right = find("rightPanel");
    // Only the frame's border shows: the rectangle inside it is left uncovered.
    if (const auto centre = _window->image())
        centre->setVisible(false);
    const auto stage = tindrel::core::ScreenManager::instance().bounds();
    // For the whole stage the panels end without area: the top and bottom at height 0, the left
    // and right at width 0.
    setWindowPosition(0, 0, stage.width, stage.height);
}

void VisualFocusWidget::dispose()
{
    // The tweens are stopped before the item pointers are cleared and the base is disposed, so
    // none goes on moving a disposed item.
    stopTweens(_moves);
    stopTweens(_fade);
    _window = _top = _bottom = _left = _right = nullptr;
    SpriteBase::dispose();
}

std::shared_ptr<Tween> VisualFocusWidget::tween(platform::display::DisplayObject& target, double seconds)
{
    // shared_from_this needs the target to be owned by a shared_ptr already.
    auto made = std::make_shared<Tween>(std::static_pointer_cast<platform::runtime::Object>(target.shared_from_this()),
                                        seconds, platform::display::Transitions::EASE_OUT);
    return made;
}

void VisualFocusWidget::stopTweens(std::vector<std::shared_ptr<Tween>>& tweens)
{
    // Each tween is taken off the widget before the list lets go of it; clearing the list alone
    // would not do that.
    for (const auto& t : tweens)
        removeAnimatable(t.get());
    tweens.clear();
}

void VisualFocusWidget::setVisible(bool value)
{
    SpriteBase::setVisible(value);
    // Before init and after dispose only the flag is set, without a fade.
    if (!_window)
        return;
    // A fade still under way is stopped first, or two tweens would pull the opacity in opposite
    // directions.
    stopTweens(_fade);
    auto fade =
        std::make_shared<Tween>(std::static_pointer_cast<platform::runtime::Object>(shared_from_this()), FADE_SECONDS);
    fade->fadeTo(value ? 1 : 0);
    _fade.push_back(fade);
    addAnimatable(fade);
}

// The top and bottom panels span the full width; the left and right ones fill only the band beside
// the rectangle, so at their ends none overlap. On a stage of 1000 by 600 with the rectangle (200,
// 100, 300, 150), the top is 100 high, the bottom starts at y 250 and is 350 high, the left is 200
// wide, and the right starts at x 500 and is 500 wide.
void VisualFocusWidget::setWindowPosition(double x, double y, double width, double height)
{
    if (!_window)
        return;
    // A new rectangle takes over from one still closing in: the panels go on from where they are.
    stopTweens(_moves);
    const auto stage = tindrel::core::ScreenManager::instance().bounds();
    const double W = stage.width, H = stage.height;
    const auto move = [this](SpriteBase& target, std::initializer_list<std::pair<const char*, double>> ends) {
        auto t = tween(target, MOVE_SECONDS);
        for (const auto& [property, end] : ends)
            t->animate(property, end);
        _moves.push_back(t);
        addAnimatable(t);
    };
    move(*_window, {{"x", x}, {"y", y}, {"width", width}, {"height", height}});
    // Edges that are the same for every rectangle are set directly; only those that depend on it
    // are tweened.
    _top->setX(0);
    _top->setY(0);
    _top->setWidth(W);
    move(*_top, {{"height", y}});
    _bottom->setX(0);
    _bottom->setWidth(W);
    move(*_bottom, {{"y", y + height}, {"height", H - (y + height)}});
    _left->setX(0);
    move(*_left, {{"y", y}, {"width", x}, {"height", height}});
    move(*_right, {{"x", x + width}, {"y", y}, {"width", W - (x + width)}, {"height", height}});
}

} // namespace rivetfall::ui::widget
