/*
 * Draws the path through the selected tiles as one segment between each two successive points,
 * with a cursor scaled by strength at the last point and a sparkle on long lines with energy. The
 * points are the source; segments and their trail names run in step, one fewer than the points
 * once there are any. Adding a point updates the picture itself, while removing one only shortens
 * the lists, so setTypeFromSelection has to follow to bring trails and cursor in line.
 */
#include "rivetfall/ui/screen/game/SelectionLine.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Tween.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/ui/screen/game/BoardAssets.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/ui/widget/AnimatedSprite.hpp"

namespace rivetfall::ui::screen::game {

using platform::display::Tween;
using platform::runtime::Function;
using rivetfall::game::board::GameTile;
using rivetfall::game::board::TileCombo;
using tindrel::animation::particle::ParticleSystem;
using tindrel::ui::widget::AnimatedSprite;

namespace {

// Returns a sprite in every case, an empty one when the set has no frames, so callers need no null
// check. The frame lookup drops the last four characters, the same width as the frame index set
// below.
std::shared_ptr<AnimatedSprite> cursorOf(const std::string& imageSet)
{
    auto sprite = std::make_shared<AnimatedSprite>();
    if (imageSet.empty() || BoardAssets::frames(imageSet.substr(0, imageSet.size() - 4)).empty())
        return sprite;
    sprite->setNumDigitsInFrameIndex(4);
    sprite->setImage(imageSet);
    // The pivot is taken after the image is set, since the size comes from it; a centred pivot
    // lets the cursor grow evenly around its point.
    sprite->setPivotX(sprite->width() / 2);
    sprite->setPivotY(sprite->height() / 2);
    sprite->play();
    return sprite;
}

} // namespace

SelectionLine::SelectionLine()
{
    setTouchable(false);
    setSnapToPixels(false);
}

void SelectionLine::setup(double minScale, double maxScale, const std::string& attackEffectImageSet)
{
    _minScale = minScale;
    _scaleRange = maxScale - minScale;
    _attackEffectImageSet = attackEffectImageSet;
    _maxStrengthThreshold = data::TweakableData::getNumberData("actionEffectThreshold_Super");
    // A second setup replaces the cursor instead of stacking another one on top.
    if (_cursorSprite)
        _cursorSprite->removeFromParent(true);
    _cursorSprite = cursorOf(attackEffectImageSet);
    _cursorSprite->setVisible(false);
    // Index 0 puts the cursor behind the segments, which are appended later.
    addChildAt(_cursorSprite, 0);
}

double SelectionLine::tileRadius() const
{
    return _radius;
}

double SelectionLine::cursorScale(double strength) const
{
    // A "Super" threshold of 0 or less would divide by nothing: any strength above 0 is then the
    // largest scale.
    double ratio = 0.0;
    if (_maxStrengthThreshold > 0)
        ratio = strength / _maxStrengthThreshold;
    else
        ratio = strength > 0 ? 1.0 : 0.0;
    // Catches an infinite or undefined ratio before the clamp: positive infinity becomes 1, and a
    // value that is not a number becomes 0.
    if (!std::isfinite(ratio))
        ratio = ratio > 0 ? 1.0 : 0.0;
    // With scales 0.5 to 1.5 and a threshold of 200, strength 100 gives 0.5 * 1.0 + 0.5 = 1.0;
    // from strength 200 on it stays at 1.5.
    return std::min(std::max(ratio, 0.0), 1.0) * _scaleRange + _minScale;
}

std::vector<int> SelectionLine::getSortedTileTypes(const TileList& selection)
{
    std::vector<int> types;
    for (const auto& tile : selection) {
        const int type = tile->type();
        // Fusion and power-up tiles have no say in the trail.
        if (type == GameTile::TILE_TYPE_FUSION || type == GameTile::TILE_TYPE_POWERUP)
            continue;
        if (std::find(types.begin(), types.end(), type) == types.end())
            types.push_back(type);
    }
    const auto rank = [](int type) {
        return type == GameTile::TILE_TYPE_ELEMENTAL ? 0 : type == GameTile::TILE_TYPE_ENERGY ? 1 : 2;
    };
    // Elemental comes first, then energy; the rest keep their order of appearance. Physical,
    // energy, elemental becomes elemental, energy, physical. trailParticle relies on this order
    // when it looks at the first entry.
    std::stable_sort(types.begin(), types.end(), [&](int a, int b) { return rank(a) < rank(b); });
    return types;
}

std::string SelectionLine::trailParticle(const std::vector<int>& types, int element)
{
    // Three or more types show no trail, even with an elemental among them.
    if (types.size() > 2)
        return "";
    const int first = types.empty() ? -1 : types[0];
    if (first == GameTile::TILE_TYPE_ELEMENTAL) {
        switch (element) {
        case GameTile::ELEMENT_FIRE:
            return "particles/line_combo_element_fire.pex";
        case GameTile::ELEMENT_WATER:
            return "particles/line_combo_element_water.pex";
        case GameTile::ELEMENT_NATURE:
            return "particles/line_combo_elemental_nature.pex";
        default:
            return "";
        }
    }
    if (first == GameTile::TILE_TYPE_ENERGY) {
        if (types.size() == 2 && types[1] == GameTile::TILE_TYPE_PHYSICAL)
            return "particles/line_combo_charged_physical.pex";
        if (types.size() == 2 && types[1] == GameTile::TILE_TYPE_DEFENSE)
            return "particles/line_combo_charged_shield.pex";
        return "";
    }
    // With neither elemental nor energy in front, two types mean physical with shield; a single
    // type gets no trail.
    return types.size() == 2 ? "particles/line_combo_physical_shield.pex" : "";
}

// The selection must not be empty and must already end with the new tile, whose position becomes
// the point.
void SelectionLine::addPoint(const TileList& selection, int element, double strength)
{
    _element = element;
    _currentStrength = strength;
    const auto& tile = selection.back();
    _radius = tile->radius();
    const Point point{tile->x(), tile->y()};
    if (!_points.empty()) {
        const auto types = getSortedTileTypes(selection);
        const auto signature = TileCombo::calculateSignature(selection);
        // A changed mix of tiles can change the trail of the whole line, so the older segments are
        // rebuilt first. The new point is not in the list yet, so its segment is made just once,
        // below.
        if (!(signature == _tileSignature)) {
            _tileSignature = signature;
            rebuildSegments(types);
        }
        createSegment(_points.back(), point, types);
    }
    _points.push_back(point);
    _lastActivePoint = point;
    updateSelectionImage(strength);
}

void SelectionLine::removePoint()
{
    if (_points.empty())
        return;
    _points.pop_back();
    // The first point has no segment, so removing the last remaining point finds this list empty.
    if (!_segments.empty()) {
        _segments.back()->removeFromParent(true);
        _segments.pop_back();
        _segmentTrails.pop_back();
    }
}

void SelectionLine::setTypeFromSelection(const TileList& selection, int element, double strength)
{
    _element = element;
    _currentStrength = strength;
    _tileSignature = TileCombo::calculateSignature(selection);
    rebuildSegments(getSortedTileTypes(selection));
    // With no points left the last active point keeps its old value, as it does in clearLine, so
    // the completion effect can still start there after the line is gone.
    if (!_points.empty())
        _lastActivePoint = _points.back();
    updateSelectionImage(strength);
}

void SelectionLine::rebuildSegments(const std::vector<int>& types)
{
    for (const auto& segment : _segments)
        segment->removeFromParent(true);
    _segments.clear();
    _segmentTrails.clear();
    for (std::size_t i = 1; i < _points.size(); ++i)
        createSegment(_points[i - 1], _points[i], types);
}

void SelectionLine::createSegment(const Point& a, const Point& b, const std::vector<int>& types)
{
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    auto segment = BoardAssets::createLayout<SpriteBase>(SEGMENT_LAYOUT);
    if (!segment)
        segment = std::make_shared<SpriteBase>();
    segment->setSnapToPixels(false);
    const double height = segment->height();
    // Points hold tile positions as given; adding the radius moves the joint to the tile's centre.
    segment->setX(a.x + _radius);
    segment->setY(a.y + _radius);
    // Points 100 apart give a width of 116, and the pivot 8 in leaves 8 to spare at either end.
    segment->setWidth(length + 16);
    segment->setPivotX(8);
    segment->setPivotY(height / 2);
    // atan2 takes both differences, so a vertical step with dx 0 works too: it gives a quarter
    // turn.
    segment->setRotation(std::atan2(dy, dx));
    const std::string trail = trailParticle(types, _element);
    if (!trail.empty()) {
        auto particles = std::make_shared<ParticleSystem>(trail);
        segment->addChild(particles);
        particles->start();
        // The variance reaches to both sides of the emitter: for length 100 it sits at 58 and
        // spreads from 8 to 108, which is from joint to joint.
        particles->setEmitterXVariance(length / 2);
        particles->setEmitterYVariance(5);
        particles->setX(length / 2 + 8);
        particles->setY(height / 2);
    }
    addChild(segment);
    _segments.push_back(segment);
    // An empty name is stored as well, because removePoint pops both lists together.
    _segmentTrails.push_back(trail);
}

void SelectionLine::updateSelectionImage(double strength)
{
    if (_points.empty()) {
        if (_cursorSprite)
            _cursorSprite->setVisible(false);
        if (_cursorParticles) {
            _cursorParticles->removeFromParent(true);
            _cursorParticles.reset();
        }
        return;
    }
    const Point at{_points.back().x + _radius, _points.back().y + _radius};
    if (_cursorSprite) {
        _cursorSprite->setVisible(true);
        _cursorSprite->setX(at.x);
        _cursorSprite->setY(at.y);
        const double scale = cursorScale(strength);
        _cursorSprite->setScaleX(scale);
        _cursorSprite->setScaleY(scale);
    }
    // The cast cuts off a fraction, so 4.9 counts as 4 points.
    const auto threshold = static_cast<std::size_t>(data::TweakableData::getNumberData("fusionThreshold"));
    // Energy is tested only when the sparkle starts; from then on the number of points alone
    // decides whether it stays.
    if (_cursorParticles) {
        if (_points.size() >= threshold) {
            _cursorParticles->setX(at.x);
            _cursorParticles->setY(at.y);
        } else {
            _cursorParticles->removeFromParent(true);
            _cursorParticles.reset();
        }
    } else if ((_tileSignature.signature & (1u << GameTile::TILE_TYPE_ENERGY)) != 0 && _points.size() >= threshold) {
        _cursorParticles = std::make_shared<ParticleSystem>(SPARKLE);
        _cursorParticles->setX(at.x);
        _cursorParticles->setY(at.y);
        addChild(_cursorParticles);
        _cursorParticles->start();
    }
}

void SelectionLine::clearLine()
{
    // The points must go before the final update, which hides the cursor and drops the sparkle
    // only when it finds none.
    _points.clear();
    for (const auto& segment : _segments)
        segment->removeFromParent(true);
    _segments.clear();
    _segmentTrails.clear();
    _tileSignature = {};
    updateSelectionImage(0);
}

void SelectionLine::doCompletionEffect(SpriteBase& parentSprite, const Point& globalTarget, double duration)
{
    if (!_lastActivePoint)
        return;
    // A separate sprite makes the flight, so the line's own cursor can be hidden or reused
    // meanwhile.
    auto copy = cursorOf(_attackEffectImageSet);
    const double scale = cursorScale(_currentStrength);
    copy->setScaleX(scale);
    copy->setScaleY(scale);
    // The point goes through stage coordinates, because the copy lives in the parent sprite's
    // space and not in the line's.
    const Point from = parentSprite.globalToLocal(
        localToGlobal(Point{_lastActivePoint->x + _radius, _lastActivePoint->y + _radius}));
    copy->setX(from.x);
    copy->setY(from.y);
    parentSprite.addChild(copy);
    const Point to = parentSprite.globalToLocal(globalTarget);
    auto move = std::make_shared<Tween>(copy, duration, "easeOut");
    move->moveTo(to.x, to.y);
    // The callback holds the copy weakly, so it does not itself keep the sprite alive and does
    // nothing if it is already gone.
    const std::weak_ptr<AnimatedSprite> weak = copy;
    move->setOnComplete(Function::keyed(copy.get(), "arrived", [weak] {
        if (const auto c = weak.lock())
            c->removeFromParent(true);
    }));
    addAnimatable(move);
}

void SelectionLine::dispose()
{
    // The line is cleared while the base still has its children, since clearing takes segments and
    // sparkle off their parent.
    clearLine();
    SpriteBase::dispose();
}

} // namespace rivetfall::ui::screen::game
