#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Tween.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::game::board {
class GameTile;
}

namespace tindrel::ui::widget {
class AnimatedSprite;
class TextField;
} // namespace tindrel::ui::widget

namespace tindrel::animation::particle {
class ParticleSystem;
}

namespace rivetfall::ui::screen::game {

/// The look of one board tile: the well under it, its image and its selected image, the ice of
/// a frozen tile, its direction arrow and a bomb's countdown, and every timed change of that
/// look (falls with their bounce, removals, pulses, rollovers, conversions, thawing). It shows
/// what the rules' tile holds and never changes it: `refresh` brings the look in line with the
/// tile's kind, display state, ice and arrow. Any image the atlas lacks is left out, and every
/// animation acts only on the images that exist.
///
/// Ownership: it shares the rules' tile with the board; its images, tweens and delayed calls are
/// its own. It points to the board's effects layer weakly; effects that must outlive the tile
/// (score texts, break frames, blasts, rollovers) live on that layer.
class TileSprite : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.game";
    static inline const std::string ATLAS = "textures/shared/board_FX.atf:";
    static inline const std::string NORMAL_BG = ATLAS + "icon_bg_deselect";
    static inline const std::string CHAIN_REACTION_BG = ATLAS + "icon_bg_frenzy_0001";
    static inline const std::string ICE = ATLAS + "blocker_rock";
    static inline const std::string ICE_BROKEN = ATLAS + "blocker_rock_broken";
    static inline const std::string ARROW_FRAMES = ATLAS + "direction_arrows_";
    static inline const std::string ARROW_PULSE = ATLAS + "arrow_selected_pulse";
    static inline const std::string ARROW_ACTIVE_FRAMES = ATLAS + "arrow_active_pulse_";
    static inline const std::string ARROW_BLAST_FRAMES = ATLAS + "arrow_blast_";
    static inline const std::string BREAK_FRAMES = ATLAS + "tile_breakB_";
    static inline const std::string COIN_FRAMES = ATLAS + "coin_collect_";
    static inline const std::string SCORE_LAYOUT = "textEffect_tileScore";
    static inline const std::string BOMB_OVERLAY_LAYOUT = "bombPowerUpStrengthOverlay";
    static inline const std::string SMOKE = "particles/explosion_smoke.pex";
    static inline const std::string FUSION_GLOW = "particles/fusion_general.pex";
    static inline const std::string SOUND_REACTION = "sounds/sfx_tile_highlight_reaction.mp3";
    static inline const std::string SOUND_POWERUP = "sounds/Powerup_rollover.mp3";
    static inline const std::string SOUND_REMOVE = "sounds/tile_remove.mp3";
    static inline const std::string SOUND_FAIL = "sounds/sfx_tile_icon_break.mp3";
    static inline const std::string SOUND_BLAST = "sounds/sfx_tile_finish_coin.mp3";
    static constexpr double DROP_RATE = 600.0;
    static constexpr double BOUNCE_TIME = 0.12;
    static constexpr double REMOVE_TIME = 0.25;
    static constexpr double BLAST_DISTANCE = 1024.0;

    TileSprite(std::shared_ptr<rivetfall::game::board::GameTile> tile, const std::shared_ptr<SpriteBase>& effectsLayer,
               std::uint32_t scoreColor = 0xFFFFFF);
    std::string qualifiedClassName() const override { return PACKAGE + "::TileSprite"; }

    const std::shared_ptr<rivetfall::game::board::GameTile>& tile() const { return _tile; }
    double radius() const { return _radius; }

    /// Brings the look in line with the tile: kind, display state, ice, arrow and countdown.
    void refresh();

    /// Falls to `toY` (from `fromY` when given) after `delay` seconds at DROP_RATE and answers
    /// when the fall ends; a bounce of 2 x BOUNCE_TIME follows. A closed tile jumps and answers 0.
    double drop(std::optional<double> fromY, double toY, double delay = 0.0, const std::string& transition = "easeIn");
    bool moving() const { return static_cast<bool>(_moveTween); }
    /// Plays a removal ("" or "break", "coin", "chainReaction", "failedAttack") after `delay`,
    /// with a score text when score is 0 or more, and then takes the tile off the display.
    void remove(double delay, const std::string& removalEffectName, int score = -1);
    bool removing() const { return _removing; }

    /// "chainReact", "chainReactPreview" or "pulse" on the effects layer; any other name: nothing.
    void rollOver(const std::string& effectName);
    void removeChainReactPreview();
    bool chainReactionPreviewActive() const { return static_cast<bool>(_chainReactPreviewImage); }

    /// The selection pulse: fast wobbles the selected image by pi/32 each way every 0.1 s, slow
    /// breathes its scale to 1.05 over 0.75 s; it starts after `delay`, advanced by `startTime`.
    void pulseLoop(bool fastPulse, double startTime = 0.0, double delay = 0.0);
    /// The time within the current repeat of the pulse (0 when the tile never pulsed).
    double pulseTime() const;
    void stopPulse();
    bool pulsing() const;

    /// Shows the whole or the broken ice of a frozen tile.
    void unlockPreview(bool show);
    /// A conversion's look: the old image slides right and fades out, the new one fades in.
    void convertLook(double delay);

    const std::shared_ptr<SpriteBase>& background() const { return _bgImage; }
    const std::shared_ptr<SpriteBase>& tileImage() const { return _deselectedTileImage; }
    const std::shared_ptr<SpriteBase>& selectedImage() const { return _selectedTileImage; }
    const std::shared_ptr<SpriteBase>& lockImage() const { return _lockImage; }
    const std::shared_ptr<tindrel::ui::widget::AnimatedSprite>& arrowImage() const { return _chainReactImage; }
    const std::shared_ptr<SpriteBase>& previewArrow() const { return _chainReactPreviewImage; }
    const std::shared_ptr<SpriteBase>& strengthOverlay() const { return _strengthOverlay; }
    const std::shared_ptr<platform::display::Tween>& selectionTween() const { return _selectionTween; }

    void dispose() override;

  private:
    std::shared_ptr<SpriteBase> makeImage(const std::string& texture) const;
    void setTextures();
    void setBackground(const std::string& texture);
    void setAnimatedBg(const std::string& prefix, int fps);
    void showState(int state);
    void showLock(bool locked);
    void showArrow(int direction);
    void showOverlay();
    void setOverlayParticleSystem(bool add);
    void bounce();
    void onDropComplete();
    void stopMove();
    /// The removal's tween, about the tile's middle, starting after the delay.
    void startRemovalTween(double delay);
    void breakApart(double delay);
    void coinRemoval(double delay);
    void failRemoval(double delay);
    void activateChainReactionEffect(double delay);
    void showScore(double delay, int score, bool coin);
    void finishRemoval();
    /// The tile's centre in the effects layer's coordinates.
    Point centreOnLayer() const;
    std::shared_ptr<SpriteBase> effectsLayer() const { return _effectsLayer.lock(); }
    std::shared_ptr<platform::display::Tween> tween(const std::shared_ptr<platform::runtime::Object>& target,
                                                    double time, const std::string& transition = "linear");

    std::shared_ptr<rivetfall::game::board::GameTile> _tile;
    std::weak_ptr<SpriteBase> _effectsLayer;
    std::uint32_t _scoreColor;
    double _radius;
    std::shared_ptr<SpriteBase> _bgImage;
    bool _animatedBg = false;
    std::shared_ptr<SpriteBase> _selectedTileImage;
    std::shared_ptr<SpriteBase> _deselectedTileImage;
    std::shared_ptr<SpriteBase> _lockImage;
    std::shared_ptr<tindrel::ui::widget::AnimatedSprite> _chainReactImage;
    std::shared_ptr<SpriteBase> _chainReactPreviewImage;
    std::shared_ptr<tindrel::animation::particle::ParticleSystem> _particleSystem;
    std::shared_ptr<SpriteBase> _strengthOverlay;
    std::shared_ptr<tindrel::ui::widget::TextField> _strengthText;
    std::shared_ptr<platform::display::Tween> _selectionTween;
    std::shared_ptr<platform::display::Tween> _moveTween;
    std::shared_ptr<platform::display::Tween> _conversionTween;
    std::shared_ptr<platform::display::Tween> _chainReactionTween;
    // What the look shows now, to follow the tile's changes.
    int _shownType = -2;
    int _shownElement = -2;
    int _shownPowerUp = -2;
    int _shownState = -1;
    bool _shownLocked = false;
    int _shownArrow = -1;
    int _shownOverride = -1;
    std::string _shownStrength;
    bool _removing = false;
};

} // namespace rivetfall::ui::screen::game
