#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Event.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::ui::screen::game {

/// Where one key of the key meter stands on the stage: its local origin mapped to stage space,
/// and its far corner mapped to stage space less that origin.
struct KeyOrientation {
    platform::display::Point position;
    platform::display::Point size;
};

/// The mission's keys on the battle screen ("keyMeter"): the children "key_0" to "key_2", each
/// the earned key's picture, which fills from the bottom as the mission score climbs from one key
/// score level to the next; a key at or above its level is whole, one not begun is hidden. It
/// follows "SCORE_CHANGED" {score}. The meter has three key pictures, so a mission with more
/// levels shows its first three.
///
/// Ownership: the meter owns its children; it listens on the global bus from init until dispose.
class KeyMeter : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.game";
    static constexpr int KEY_COUNT = 3;

    KeyMeter();
    std::string qualifiedClassName() const override { return PACKAGE + "::KeyMeter"; }

    /// Finds the three key pictures and listens for "SCORE_CHANGED".
    void init() override;
    void dispose() override;

    /// The mission's key score levels, lowest first; redraws.
    void setup(const std::vector<double>& keyScoreLevels);
    void setup(const std::vector<int>& keyScoreLevels);
    int score() const { return _score; }
    /// Stores the mission score and redraws.
    void setScore(int score);

    /// One record per key picture, in order.
    std::vector<KeyOrientation> globalKeyOrientations() const;
    const std::vector<std::shared_ptr<tindrel::ui::SpriteBase>>& keyImages() const { return _keyImages; }

  private:
    void redraw();
    void onScoreChanged(platform::display::Event& event);

    int _score = 0;
    std::vector<std::shared_ptr<tindrel::ui::SpriteBase>> _keyImages;
    std::vector<double> _keyScores;
    bool _listening = false;
};

} // namespace rivetfall::ui::screen::game
