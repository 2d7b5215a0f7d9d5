/*
 * Holds one road piece with two interchangeable looks and works out where a walker crosses it.
 * setupFromLayout fills the side list before the base setup runs init, which fetches both looks.
 * From then on setActive swaps them on the display list, and active() reads the answer from there
 * instead of from a flag. The shared pointers keep the removed look alive for the next swap.
 */
#include "rivetfall/ui/widget/world/PathComponentSprite.hpp"

#include <cctype>

#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace rivetfall::ui::widget::world {

using platform::display::Point;

const std::map<std::string, std::string> PathComponentSprite::OPPOSITE_PATH_DIR = {
    {LEFT, RIGHT}, {RIGHT, LEFT}, {UP, DOWN}, {DOWN, UP}};

void PathComponentSprite::init()
{
    SpriteBase::init();
    _activeSprite = getLayoutItem("active");
    _inactiveSprite = getLayoutItem("inactive");
}

void PathComponentSprite::dispose()
{
    // The look kept aside is no child, so the container's disposal would not reach it.
    for (const auto& look : {_activeSprite, _inactiveSprite})
        if (look && look->parent() != this)
            look->dispose();
    _activeSprite = nullptr;
    _inactiveSprite = nullptr;
    SpriteBase::dispose();
}

void PathComponentSprite::setupFromLayout(const Value& itemDescriptor)
{
    _pathDirections.clear();
    // A code of "LxR" yields "l" then "r": the "x" is dropped, and a missing code leaves the piece
    // without sides.
    const auto code =
        tindrel::ui::layout::LayoutUtil::getStringValue(itemDescriptor, "directionCode", std::string()).value_or("");
    for (const char c : code) {
        const std::string side(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        if (OPPOSITE_PATH_DIR.contains(side))
            _pathDirections.push_back(side);
    }
    SpriteBase::setupFromLayout(itemDescriptor);
}

Point PathComponentSprite::pointOfSide(const std::string& side) const
{
    // Offsets count from the centre with y growing downwards, so a piece 64 wide has its right
    // side at (32, 0).
    const double w = width(), h = height();
    if (side == UP)
        return {0, -h / 2};
    if (side == DOWN)
        return {0, h / 2};
    if (side == LEFT)
        return {-w / 2, 0};
    if (side == RIGHT)
        return {w / 2, 0};
    return {0, 0};
}

std::vector<Point> PathComponentSprite::getMovePoints(const std::string& entrySide, const std::string& exitSide) const
{
    if (entrySide == exitSide)
        return {};
    // The entry point is left out because the walker already stands there: "l" to "r" at width 64
    // gives (0, 0), (32, 0), while "m" to "r" gives only (32, 0).
    std::vector<Point> points;
    if (entrySide != MIDDLE && exitSide != MIDDLE)
        points.push_back(pointOfSide(MIDDLE));
    points.push_back(pointOfSide(exitSide));
    return points;
}

bool PathComponentSprite::active() const
{
    return _activeSprite && _activeSprite->parent() == this;
}

void PathComponentSprite::setActive(bool value)
{
    const auto& shown = value ? _activeSprite : _inactiveSprite;
    const auto& kept = value ? _inactiveSprite : _activeSprite;
    if (kept && kept->parent() == this)
        removeChild(kept.get());
    if (shown && shown->parent() != this)
        addChild(shown);
}

} // namespace rivetfall::ui::widget::world
