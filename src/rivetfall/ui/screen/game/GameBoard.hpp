#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/Event.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/game/fight/FightEventBus.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::game::board {
class ChainBoard;
struct FillReport;
class GameTile;
class IBoardRobot;
class TileCombo;
} // namespace rivetfall::game::board

namespace rivetfall::game::fight {
class FightContext;
}

namespace rivetfall::ui::widget {
class SelectionTutor;
}

namespace rivetfall::ui::screen::game {

class SelectionLine;
class StandInRobot;
class TileSprite;

/// The chain board on screen, the widget that layouts name: it draws the rules' board (a tile
/// sprite per tile over a well per cell), turns touches on itself into the rules' touches, and
/// shows what the rules decide: the chain's line, highlights and dimmed tiles, pulses and
/// cascades, texts and sounds, falls and removals. It holds no rule state of its own: after
/// every touch and every frame it brings its look in line with the rules' board.
///
/// A layout item with "standInFight" builds a board that plays on its own (the board's screen
/// demo): it makes its own fight, two stand-in robots and the rules' board, advances the fight's
/// clocks with its update and refills the board after each chain, as the battle would.
///
/// Ownership: the widget owns its layers, sprites and line, and in a stand-in fight the fight,
/// the robots and the rules' board. Otherwise the battle binds it to a rules' board and fight
/// that must outlive the binding (unbind or dispose first).
class GameBoard : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.game";
    static constexpr double CASCADE_EFFECT_TIME = 0.033;
    static constexpr double CASCADE_TIME = 0.33;
    static constexpr double SELECTION_TUTOR_FADE_SECONDS = 0.3;
    static inline const std::string FUSION_BURST = "rolloverEffect_scale";
    static inline const std::string FUSION_SPARKLE = "particles/rollover_fusion.pex";
    static inline const std::string FUSION_SOUND = "sounds/Fusion_SFX.mp3";
    static inline const std::string POWERUP_SOUND = "sounds/Powerup_rollover.mp3";
    /// Seconds from a stand-in fight's finished chain to its refill.
    static constexpr double STAND_IN_REFILL_DELAY = 0.1;
    /// The board atlas's image and its description: the description waits for its image.
    static inline const std::vector<std::string> ATLAS_FILES{"textures/shared/board_FX.atf",
                                                             "textures/shared/board_FX.xml"};

    GameBoard();
    ~GameBoard() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::GameBoard"; }

    void setupFromLayout(const Value& itemDescriptor) override;
    void init() override;
    void dispose() override;
    /// Every frame, also when the board is a child of the sprite being updated: draws the look
    /// once the atlas is there, advances a stand-in fight and follows the rules' board.
    void onUpdateBeforeChildren(double deltaTime) override;

    /// Shows a rules' board of a fight; the board and fight must outlive the binding. The owner
    /// robot gives the element of the chain's line and the fusion burst.
    void bind(rivetfall::game::fight::FightContext& context, std::shared_ptr<rivetfall::game::board::ChainBoard> rules,
              const rivetfall::game::board::IBoardRobot* owner);
    void unbind();
    /// Animates a fill or refill the rules' board has made.
    void showFill(const rivetfall::game::board::FillReport& report);

    /// The sound of a change of the chain: the "iconSelection" record's combo list with a combo,
    /// otherwise the fusion or power-up sound, otherwise its generic list; the entry at
    /// min(chainLength, size - 1); none for an empty list.
    static std::optional<std::string> getSelectionSound(int tileType, const rivetfall::game::board::TileCombo* combo,
                                                        int chainLength);
    /// The chain text's layout name for a run type (or combo) and strength; "" for none.
    static std::string selectionTextName(int selectionType, const rivetfall::game::board::TileCombo* combo,
                                         double strength);
    void doSelectionTextEffect(int selectionType, const rivetfall::game::board::TileCombo* combo, double strength,
                               const Point& effectPos, bool playSound);
    void doTextEffect(const std::string& effectName, const Point& effectPos, bool playSound, bool isKelvo);
    void fadeIn(std::function<void()> done = {});
    void fadeOut(std::function<void()> done = {});

    const std::shared_ptr<rivetfall::game::board::ChainBoard>& rules() const { return _rules; }
    rivetfall::game::fight::FightContext* context() const { return _context; }
    const std::shared_ptr<SelectionLine>& selectionLine() const { return _selectionLine; }
    const std::shared_ptr<SpriteBase>& effectsLayer() const { return _effectsLayer; }
    const std::shared_ptr<SpriteBase>& tileLayer() const { return _tileLayer; }
    /// The sprite of a tile on the board, or null.
    std::shared_ptr<TileSprite> spriteOf(const rivetfall::game::board::GameTile* tile) const;
    int cascadeCopies() const { return static_cast<int>(_cascade.size()); }
    /// The sounds the board has asked for, oldest first (kept for tests and the log).
    const std::vector<std::string>& soundLog() const { return _soundLog; }

  private:
    void buildLayers();
    /// The wells and every tile's images, once the atlas is there.
    void buildLook();
    void placeStandInRobots();
    void startStandInFight();
    void onTouch(platform::display::Event& event);
    void onFightEvent(const rivetfall::game::fight::FightEvent& event);
    void listen(bool on);
    /// The tutorial's chain guide: {"show", "tileLocations"}; a guide already shown fades out first.
    void onSelectionTutorAction(platform::display::Event& event);
    void removeSelectionTutor(bool fade);
    /// Brings sprites, chain look and line in line with the rules' board.
    void sync();
    void syncSelection();
    /// Broken ice on the frozen tiles that the chain would thaw, whole ice again on the others.
    void syncUnlockPreviews();
    void playRemovals();
    void playSelectedTileEffect(const std::shared_ptr<rivetfall::game::board::GameTile>& tile, bool grew,
                                bool becameValid, bool becameInvalid, bool attackBecameValid, bool attackBecameInvalid);
    void cascadeTileEffect(bool doPulse, bool fastPulse);
    void clearActiveCascadeEffect();
    void pulseAll(bool fast, bool stagger);
    void stopAllPulses();
    void playSound(const std::string& path);
    std::shared_ptr<TileSprite> ensureSprite(const std::shared_ptr<rivetfall::game::board::GameTile>& tile);
    int ownerElement() const;
    Point boardToLayer(const Point& boardPoint) const;

    rivetfall::game::fight::FightContext* _context = nullptr;
    std::shared_ptr<rivetfall::game::board::ChainBoard> _rules;
    const rivetfall::game::board::IBoardRobot* _owner = nullptr;
    // A stand-in fight's own parts.
    std::unique_ptr<rivetfall::game::fight::FightContext> _ownContext;
    std::unique_ptr<StandInRobot> _standInOwner;
    std::unique_ptr<StandInRobot> _standInEnemy;
    Value _standInFight;
    bool _refillPending = false;
    double _refillIn = 0.0;

    int _rows = 7;
    int _columns = 7;
    double _minScale = 0.0;
    double _maxScale = 0.0;
    std::string _attackEffectImageSet;

    std::shared_ptr<SpriteBase> _wellLayer;
    std::shared_ptr<SpriteBase> _tileLayer;
    std::shared_ptr<SelectionLine> _selectionLine;
    std::shared_ptr<SpriteBase> _effectsLayer;
    std::unordered_map<const rivetfall::game::board::GameTile*, std::shared_ptr<TileSprite>> _sprites;
    std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> _shownSelection;
    std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> _shownUnlockPreviews;
    double _shownStrength = 0.0;
    bool _wasValid = false;
    bool _wasAttackValid = false;
    std::vector<std::pair<std::shared_ptr<platform::display::Tween>, std::shared_ptr<SpriteBase>>> _cascade;
    std::vector<std::string> _soundLog;
    bool _listening = false;
    std::shared_ptr<widget::SelectionTutor> _selectionTutor; // or none
    std::vector<std::pair<int, int>> _selectionTutorCells;   // its cells, column and row
    bool _atlasRequested = false;
    bool _lookBuilt = false;
    bool _robotsPlaced = false;
};

} // namespace rivetfall::ui::screen::game
