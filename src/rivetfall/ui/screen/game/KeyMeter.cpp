/*
 * Turns the mission score into key pictures that are uncovered from the bottom. The score levels
 * and the score are stored apart, and a change to either one leads to redraw, which works out each
 * picture afresh from both. Levels or a score set before init are kept, because redraw has no
 * pictures to touch by then and init ends with a redraw of its own.
 */
#include "rivetfall/ui/screen/game/KeyMeter.hpp"

#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/game/meters/CounterArithmetic.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::ui::screen::game {

using events::RivetfallEvents;
using platform::display::Event;
using platform::display::EventListener;
using tindrel::events::GlobalEventBus;
using tindrel::ui::SpriteBase;

KeyMeter::KeyMeter() = default;

void KeyMeter::init()
{
    // Emptied first so that a second init does not append a second set of pictures.
    _keyImages.clear();
    for (int i = 0; i < KEY_COUNT; ++i)
        _keyImages.push_back(widget::requiredChild<SpriteBase>(*this, "key_" + std::to_string(i), "KeyMeter"));
    SpriteBase::init();
    GlobalEventBus::addEventListener(RivetfallEvents::SCORE_CHANGED,
                                     EventListener::member(this, &KeyMeter::onScoreChanged));
    _listening = true;
    redraw();
}

void KeyMeter::dispose()
{
    // The flag skips the removal when init never got as far as adding the listener.
    if (_listening)
        GlobalEventBus::removeEventListener(RivetfallEvents::SCORE_CHANGED,
                                            EventListener::member(this, &KeyMeter::onScoreChanged));
    _listening = false;
    SpriteBase::dispose();
    _keyImages.clear();
}

void KeyMeter::setup(const std::vector<double>& keyScoreLevels)
{
    _keyScores = keyScoreLevels;
    redraw();
}

void KeyMeter::setup(const std::vector<int>& keyScoreLevels)
{
    // The vector of doubles picks the other overload, so this call does not recurse.
    setup(std::vector<double>(keyScoreLevels.begin(), keyScoreLevels.end()));
}

void KeyMeter::setScore(int score)
{
    _score = score;
    redraw();
}

void KeyMeter::onScoreChanged(Event& event)
{
    setScore(static_cast<int>(event.data().get("score").toInt()));
}

void KeyMeter::redraw()
{
    // The meter has three pictures: levels past the third have none to fill.
    std::vector<double> levels = _keyScores;
    if (levels.size() > _keyImages.size())
        levels.resize(_keyImages.size());
    const std::vector<double> fills = rivetfall::game::meters::keyFills(levels, _score);
    for (std::size_t i = 0; i < _keyImages.size(); ++i) {
        const auto& key = _keyImages[i];
        // With fewer levels than pictures, the pictures left over get 0 and are hidden.
        const double fill = i < fills.size() ? fills[i] : 0.0;
        key->setVisible(fill > 0);
        const auto picture = key->image();
        const double width = picture ? picture->width() : key->width();
        const double height = picture ? picture->height() : key->height();
        // The clip starts below the unfilled part: a fill of 0.25 on a picture 80 high gives y 60
        // and height 20, the bottom quarter.
        key->setClipRect(Rectangle{0, (1 - fill) * height, width, fill * height});
    }
}

std::vector<KeyOrientation> KeyMeter::globalKeyOrientations() const
{
    std::vector<KeyOrientation> orientations;
    for (const auto& key : _keyImages) {
        const auto picture = key->image();
        const double width = picture ? picture->width() : 0;
        const double height = picture ? picture->height() : 0;
        const Point origin = key->localToGlobal(Point{0, 0});
        // Both corners go through localToGlobal, so their difference carries any scaling of the
        // parents. A key without a picture yields size 0.
        const Point corner = key->localToGlobal(Point{width, height});
        orientations.push_back({origin, Point{corner.x - origin.x, corner.y - origin.y}});
    }
    return orientations;
}

} // namespace rivetfall::ui::screen::game
