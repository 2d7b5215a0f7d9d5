// The chain board's view parts worked through with the built board atlas and the game's
// layouts: tile falls and removals, the selection sounds and texts, the fusion burst, the
// selection line and its cursor, the effect sprite, the glow spinner and the selection tutor;
// and the view's guards against a tile without images, a "Super" threshold of 0 and a tutor
// path too short to trace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "content/DrawnContent.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/game/board/BoardTestSupport.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/ui/screen/game/BoardAssets.hpp"
#include "rivetfall/ui/screen/game/GameBoard.hpp"
#include "rivetfall/ui/screen/game/SelectionLine.hpp"
#include "rivetfall/ui/screen/game/TileSprite.hpp"
#include "rivetfall/ui/widget/EffectSprite.hpp"
#include "rivetfall/ui/widget/GlowSpinner.hpp"
#include "rivetfall/ui/widget/ScaleEffect.hpp"
#include "rivetfall/ui/widget/SelectionTutor.hpp"
#include "rivetfall/ui/widget/TextEffect.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/data/StaticData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using platform::runtime::Value;
namespace rules = rivetfall::game;
namespace view = rivetfall::ui::screen::game;
namespace widget = rivetfall::ui::widget;
using rules::board::GameTile;
using tindrel::ui::SpriteBase;

namespace {

// Equals the "actionEffectThreshold_Super" that the fixture's constructor stores. The expected
// names and scales below are worked out from it, so the two numbers have to change together.
constexpr double SUPER = 20;

// Holds a seeded fight and a sprite tree on the stage. Single tiles come from spriteFor, chains
// without a board from tiles, and a whole playable board from showBoard, which mouse then plays.
// Time passes through run, so each expected moment is counted in simulated seconds and does not
// depend on the machine's speed.
class BoardWorkedExamples : public content::testing::DrawnContent {
  protected:
    BoardWorkedExamples() : DrawnContent(platform::display::Rectangle{0, 0, 1280, 800}, 0x2B3145)
    {
        // Stored before the FightContext below is made, because a fight keeps the tuning it finds
        // at that moment. The 10, 20 and 50 are the limits that the chain text and cursor cases
        // count on.
        rivetfall::testing::addBoardTweakables(R"(, "actionEffectThreshold_Big": 10, "actionEffectThreshold_Super": 20,
            "actionEffectThreshold_Mega": 50, "closedTileTextureLocations": [["0","0","0","0","0","0","0"]])");
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());
        fight = std::make_unique<rules::fight::FightContext>(rules::fight::FightContext::Seeds{5, 6});
        root = std::make_shared<SpriteBase>();
        framework.stage()->addChild(root);
        effects = std::make_shared<SpriteBase>();
        root->addChild(effects);
    }
    ~BoardWorkedExamples() override
    {
        // The view goes before the rules it is bound to. Both pointers are still null in a test
        // that did not call showBoard, hence the checks.
        if (board)
            board->dispose();
        if (boardRules)
            boardRules->dispose();
        root->removeFromParent(true);
    }

    /// The board's tweakables with these keys in place of the fixture's.
    static void useTweakables(const std::string& extra)
    {
        auto& store = tindrel::data::StaticDataManager::instance();
        const auto type = tindrel::data::StaticDataClass::of<rivetfall::data::TweakableData>();
        // Loops until no record with this id is left, so the one added next is the only one. The
        // constructor's extra keys go too: a caller repeats those it still needs, and makes a new
        // fight if the fight has to see the change.
        while (store.hasStaticData(type, "tweakables"))
            store.removeStaticData(type, store.getStaticData(type, "tweakables"));
        rivetfall::testing::addBoardTweakables(extra);
    }
    /// Advances the sprites' clocks by that many seconds, a sixtieth of a second a frame.
    void run(double seconds)
    {
        // The last step is cut to what is left: 0.12 s is seven full frames and one of about
        // 0.0033 s. The limit of 1e-9 keeps the rounding error of the repeated subtraction from
        // adding one more, nearly empty frame.
        for (double left = seconds; left > 1e-9; left -= 1.0 / 60.0) {
            const double step = std::min(left, 1.0 / 60.0);
            // The fight's clocks move first, so the sprites update with the time of the frame's
            // end. Mind the units: root->update takes milliseconds, the other two calls take
            // seconds.
            context().clocks().advance(step);
            root->update(step * 1000.0);
            framework.advanceTime(step);
        }
    }
    std::shared_ptr<view::TileSprite> spriteFor(int type, int column = 0, int row = 0, int element = -1)
    {
        // The sprite is handed the separate effects layer and puts its score text there, not among
        // its own children. That is where the score test looks for it.
        auto sprite = std::make_shared<view::TileSprite>(context().makeTile(type, column, row, element), effects);
        root->addChild(sprite);
        return sprite;
    }
    // Looks at the layer's direct children only and keeps those that cast to T, in child order. An
    // effect nested deeper is not counted.
    template <class T> std::vector<std::shared_ptr<T>> effectsOf(const SpriteBase& layer) const
    {
        std::vector<std::shared_ptr<T>> found;
        for (int i = 0; i < layer.numChildren(); ++i)
            if (auto e = std::dynamic_pointer_cast<T>(layer.getChildAt(i)))
                found.push_back(e);
        return found;
    }
    // The tiles lie in columns 0 to count - 1 of row 0, so each one is a neighbour of the next, as
    // in a chain a player could draw. They belong to no board.
    view::SelectionLine::TileList tiles(int type, int count, int element = -1)
    {
        view::SelectionLine::TileList list;
        for (int i = 0; i < count; ++i)
            list.push_back(context().makeTile(type, i, 0, element));
        return list;
    }
    /// The drawn board on a scripted grid, bound to the fight, at the stage's (325, 85).
    void showBoard(const std::vector<std::string>& rows)
    {
        rules::board::BoardLayout layout;
        // One string is a row and one character a cell. The width is taken from the first string,
        // so there has to be at least one and all should be equally long.
        layout.rows = static_cast<int>(rows.size());
        layout.columns = static_cast<int>(rows[0].size());
        boardRules = std::make_shared<rules::board::ChainBoard>(context(), layout);
        // The grid is scripted before the rules are set up and the match starts, so that the board
        // begins with these rows.
        rivetfall::testing::script(context(), *boardRules, rows);
        boardRules->setupForPlayer(0, &owner, &enemy, rivetfall::testing::onlyType(0), Value());
        boardRules->onMatchStart();
        board = std::make_shared<view::GameBoard>();
        board->setupFromLayout(Value::map({{"rows", layout.rows}, {"columns", layout.columns}}));
        board->setX(325);
        board->setY(85);
        root->addChild(board);
        board->init();
        board->bind(context(), boardRules, &owner);
        // Half a second lets the first fill land. The board takes no touches before that, and a
        // press sent too early would draw no chain.
        run(0.5);
    }
    void mouse(Uint32 type, int column, int row)
    {
        SDL_Event e{};
        e.type = type;
        // The centre of a cell of 90 units, counted from the place showBoard gives the board.
        // Column 2 of row 1 is x = 325 + 180 + 45 = 550 and y = 85 + 90 + 45 = 220.
        const int x = 325 + column * 90 + 45, y = 85 + row * 90 + 45;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            // Marks the left button as still held, which makes the move part of a drag.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        // The event goes straight to the framework and not through SDL's queue. The frame that
        // follows lets the board act on it, so a caller can read the result as soon as this
        // returns.
        framework.handleSdlEvent(e);
        run(1.0 / 60.0);
    }

    // Members are destroyed in reverse order, so the fight, declared first, outlives the tiles,
    // rules and view made from it.
    std::unique_ptr<rules::fight::FightContext> fight;
    rules::fight::FightContext& context() { return *fight; }
    std::shared_ptr<SpriteBase> root;
    std::shared_ptr<SpriteBase> effects;
    // The rules and the view get plain pointers to these robots. They are declared before both so
    // that they are destroyed after them.
    rivetfall::testing::BoardRobot owner{0};
    rivetfall::testing::BoardRobot enemy{1};
    std::shared_ptr<rules::board::ChainBoard> boardRules;
    std::shared_ptr<view::GameBoard> board;
};

} // namespace

TEST_F(BoardWorkedExamples, AFallOfThreeCellsEndsAfterItsDelayAndAHalfSecondAndItsBounceAQuarterLater)
{
    for (const double delay : {0.0, 0.3}) {
        SCOPED_TRACE(delay);
        auto tile = spriteFor(GameTile::TILE_TYPE_PHYSICAL);
        // The returned time includes the delay: for 0.3 it is 0.3 + 270 / 600 = 0.75 s.
        const double ends = tile->drop(0.0, 270.0, delay);
        EXPECT_NEAR(ends, delay + 0.45, 1e-9) << "270 units at 600 a second";
        // Stops 0.12 s after the landing, in the middle of the bounce of 0.24 s, where the tile is
        // still off its resting place.
        run(delay + 0.45 + 0.12);
        EXPECT_NEAR(tile->y(), 270.0, 4.0) << "landed, lifted by the bounce of 2 to 4 units at most";
        EXPECT_TRUE(tile->moving()) << "still bouncing";
        // Goes on to 0.29 s after the landing. The extra 0.05 s is three frames of margin past the
        // bounce's end.
        run(0.12 + 0.05);
        EXPECT_FALSE(tile->moving()) << "the bounce is over 0.24 s after the landing";
        EXPECT_DOUBLE_EQ(tile->y(), 270.0);
    }
    auto closed = spriteFor(GameTile::TILE_TYPE_CLOSED);
    // The delay is ignored as well: the tile is at its target as soon as drop returns, with no run
    // in between.
    EXPECT_EQ(closed->drop(0.0, 270.0, 0.3), 0.0) << "a closed tile does not fall";
    EXPECT_DOUBLE_EQ(closed->y(), 270.0);
    EXPECT_FALSE(closed->moving());
}

TEST_F(BoardWorkedExamples, AScoreOfZeroShowsPlusZeroAndMinusOneNoText)
{
    struct Case {
        int score;
        std::optional<std::string> text;
    };
    // A score of -1 means that there is nothing to show, while 0 is a real score and gets its
    // text.
    for (const Case& c : {Case{0, "+0"}, Case{35, "+35"}, Case{-1, std::nullopt}}) {
        SCOPED_TRACE(c.score);
        // Clears what the case before left behind, so the count of texts below belongs to this
        // tile alone.
        effects->removeChildren(0, -1, true);
        auto tile = spriteFor(GameTile::TILE_TYPE_PHYSICAL);
        tile->remove(0.0, "", c.score);
        run(0.1);
        const auto texts = effectsOf<widget::TextEffect>(*effects);
        if (!c.text) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->getLayoutItem<tindrel::ui::widget::TextField>("text")->text(), *c.text);
        // With the 0.1 s above this makes 0.4 s since the removal began, well past its end.
        run(0.3);
        EXPECT_EQ(tile->parent(), nullptr) << "a break apart ends 0.25 s after its delay";
    }
}

TEST_F(BoardWorkedExamples, TheSelectionSoundIsTheListEntryOfTheChainLengthOrItsLast)
{
    // Lists of different lengths, five and three entries, show both which list was used and where
    // it was cut off.
    rivetfall::testing::addRecord<tindrel::data::StaticData>("iconSelection", R"({
        "generic": ["g0", "g1", "g2", "g3", "g4"], "combo": ["c0", "c1", "c2"]})");
    struct Case {
        int type;
        bool combo;
        int length;
        std::optional<std::string> sound;
    };
    const auto combo = std::make_shared<rules::board::TileCombo>(
        Value::parse(R"(["physical", "defense"])"), Value(), Value(), Value(), Value(), Value(), Value::parse("[]"));
    // The index is the chain length, held at the last entry: 4 gives "g4" and so does 9, and with
    // a combo 7 gives "c2". Having a combo is what picks the second list, since an energy tile
    // gets "c2" although this combo names only physical and defense. Fusion and power-up tiles use
    // a fixed sound whatever the length.
    for (const Case& c : {Case{GameTile::TILE_TYPE_PHYSICAL, false, 1, "g1"},
                         Case{GameTile::TILE_TYPE_PHYSICAL, false, 2, "g2"},
                         Case{GameTile::TILE_TYPE_DEFENSE, false, 4, "g4"},
                         Case{GameTile::TILE_TYPE_ENERGY, false, 9, "g4"},
                         Case{GameTile::TILE_TYPE_ENERGY, true, 2, "c2"},
                         Case{GameTile::TILE_TYPE_DEFENSE, true, 7, "c2"},
                         Case{GameTile::TILE_TYPE_FUSION, false, 3, view::GameBoard::FUSION_SOUND},
                         Case{GameTile::TILE_TYPE_POWERUP, false, 3, view::GameBoard::POWERUP_SOUND}}) {
        SCOPED_TRACE(std::to_string(c.type) + (c.combo ? " combo " : " ") + std::to_string(c.length));
        EXPECT_EQ(view::GameBoard::getSelectionSound(c.type, c.combo ? combo.get() : nullptr, c.length), c.sound);
    }
}

TEST_F(BoardWorkedExamples, TheChainTextTakesItsRunTypeAndTheSizeNameOfItsStrength)
{
    struct Case {
        int type;
        double strength;
        std::string layout;
    };
    // A limit counts as reached when the strength equals it: 20 is "Super", 19.5 still "Big", 50
    // "Mega", and 9 gets no size at all. Defense tiles are called "shield" in the layout names. A
    // type of -1 has no text even at a strength of 30.
    for (const Case& c : {Case{GameTile::TILE_TYPE_PHYSICAL, SUPER, "textEffect_physicalSuper"},
                          Case{GameTile::TILE_TYPE_PHYSICAL, SUPER - 0.5, "textEffect_physicalBig"},
                          Case{GameTile::TILE_TYPE_ELEMENTAL, 9, "textEffect_elemental"},
                          Case{GameTile::TILE_TYPE_DEFENSE, 50, "textEffect_shieldMega"},
                          Case{GameTile::TILE_TYPE_ENERGY, 10, "textEffect_energyBig"},
                          Case{-1, 30, ""}}) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(view::GameBoard::selectionTextName(c.type, nullptr, c.strength), c.layout);
        // The empty name stands for no text, so there is no layout to look for.
        if (!c.layout.empty()) {
            EXPECT_TRUE(view::BoardAssets::hasLayout(c.layout)) << "the game's layouts hold it";
        }
    }
}

TEST_F(BoardWorkedExamples, WithFusionThresholdFiveOnlyTheFifthEnergyTileOfAnOwnerWithFusionsBursts)
{
    // The three effect thresholds are repeated because the whole record is replaced, not merged.
    useTweakables(R"(, "actionEffectThreshold_Big": 10, "actionEffectThreshold_Super": 20,
        "actionEffectThreshold_Mega": 50, "fusionThreshold": 5)");
    // The fight reads its tuning when it is made.
    fight = std::make_unique<rules::fight::FightContext>(rules::fight::FightContext::Seeds{5, 6});
    struct Case {
        const char* row;
        int fusions;
        std::vector<int> burstsAfterEachTile;
    };
    // The counts are read after each tile of the drag. In the first case the fifth tile adds a
    // burst, and the count stays at 1 because the sixth adds none. The second case shows that
    // other tiles do not burst, and the third that energy tiles do not either when the owner has
    // no fusions.
    for (const Case& c : {Case{"NNNNNN", 1, {0, 0, 0, 0, 1, 1}}, Case{"PPPPPP", 1, {0, 0, 0, 0, 0, 0}},
                          Case{"NNNNNN", 0, {0, 0, 0, 0, 0, 0}}}) {
        SCOPED_TRACE(std::string(c.row) + " fusions " + std::to_string(c.fusions));
        owner.fusions = c.fusions;
        // Takes down the board of the case before, view first and rules last. In the first case
        // there is none yet.
        if (board) {
            board->dispose();
            board->removeFromParent(true);
            boardRules->dispose();
        }
        showBoard({c.row, "DDDDDD"});
        std::vector<int> bursts;
        for (int column = 0; column < 6; ++column) {
            // One press and then moves only, so the button stays down and the chain grows from one
            // tile to six along the top row.
            mouse(column == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEMOTION, column, 0);
            bursts.push_back(static_cast<int>(effectsOf<widget::ScaleEffect>(*board->tileLayer()).size()));
        }
        EXPECT_EQ(boardRules->selection().size(), 6u);
        EXPECT_EQ(bursts, c.burstsAfterEachTile);
        // Ends the drag, so the next case starts with the button up.
        mouse(SDL_MOUSEBUTTONUP, 5, 0);
    }
}

TEST_F(BoardWorkedExamples, TheCursorGrowsWithStrengthFromItsMinimumToItsMaximumAtTheSuperThreshold)
{
    view::SelectionLine line;
    line.setup(0.5, 1.5, "");
    struct Case {
        double strength;
        double scale;
    };
    // The scale runs in a straight line from 0.5 to 1.5 over strengths 0 to 20, so 10 gives 0.5 +
    // 1.0 * 10 / 20 = 1.0. Strengths outside that range are held at the nearer end: 40 gives 1.5
    // and -5 gives 0.5.
    for (const Case c : {Case{0, 0.5}, Case{10, 1.0}, Case{SUPER, 1.5}, Case{40, 1.5}, Case{-5, 0.5}}) {
        SCOPED_TRACE(c.strength);
        EXPECT_DOUBLE_EQ(line.cursorScale(c.strength), c.scale);
    }
    // A "Super" threshold of 0 would divide by nothing: the scale stays a number.
    useTweakables(R"(, "actionEffectThreshold_Super": 0)");
    view::SelectionLine unset;
    unset.setup(0.5, 1.5, "");
    // Without a range to measure against, no strength gives the minimum and a positive one the
    // maximum. A bare 0 / 0 would be NaN, which is checked first so that a failure names its
    // cause.
    for (const Case c : {Case{0, 0.5}, Case{10, 1.5}}) {
        SCOPED_TRACE(c.strength);
        EXPECT_FALSE(std::isnan(unset.cursorScale(c.strength)));
        EXPECT_DOUBLE_EQ(unset.cursorScale(c.strength), c.scale);
    }
}

TEST_F(BoardWorkedExamples, FivePointsCutBackToTheSecondLeaveTwoPointsAndOneSegment)
{
    auto line = std::make_shared<view::SelectionLine>();
    root->addChild(line);
    line->setup(0.5, 1.5, "");
    const auto chain = tiles(GameTile::TILE_TYPE_PHYSICAL, 5);
    line->addPoint({chain[0]}, -1, 1);
    EXPECT_EQ(line->segmentCount(), 0u) << "one tile: only the cursor";
    // Each call passes the chain up to and including the new tile, not the new tile alone: two
    // tiles for i = 1, all five for i = 4.
    for (std::size_t i = 1; i < chain.size(); ++i)
        line->addPoint({chain.begin(), chain.begin() + static_cast<long>(i) + 1}, -1, 1);
    EXPECT_EQ(line->pointCount(), 5u);
    EXPECT_EQ(line->segmentCount(), 4u);
    // Each removal takes the last point and the segment leading to it, so three of them turn 5
    // points and 4 segments into 2 and 1.
    for (int i = 0; i < 3; ++i)
        line->removePoint();
    EXPECT_EQ(line->pointCount(), 2u);
    EXPECT_EQ(line->segmentCount(), 1u);
}

TEST_F(BoardWorkedExamples, EverySegmentOfAFireRobotsElementalChainTrailsFireAndPhysicalAloneNothing)
{
    struct Case {
        int type;
        int element;
        std::string trail;
    };
    // Both chains are given the fire element, so the difference in trail can only come from the
    // tile type.
    for (const Case& c : {Case{GameTile::TILE_TYPE_ELEMENTAL, GameTile::ELEMENT_FIRE, "particles/line_combo_element_fire.pex"},
                          Case{GameTile::TILE_TYPE_PHYSICAL, GameTile::ELEMENT_FIRE, ""}}) {
        SCOPED_TRACE(c.trail);
        auto line = std::make_shared<view::SelectionLine>();
        root->addChild(line);
        line->setup(0.5, 1.5, "");
        const auto chain = tiles(c.type, 4, c.element);
        // Four tiles make three segments, as the first tile has none leading to it. That is why
        // three trails are expected.
        for (std::size_t i = 0; i < chain.size(); ++i)
            line->addPoint({chain.begin(), chain.begin() + static_cast<long>(i) + 1}, c.element, 1);
        EXPECT_THAT(line->segmentTrails(), testing::ElementsAre(c.trail, c.trail, c.trail));
        line->removeFromParent(true);
    }
}

TEST_F(BoardWorkedExamples, AnEffectOfTwoSecondsFadesInForAFifthThenRisesFiftyWhileItFadesAndGoes)
{
    // Of the 2 s, the first 0.2 s fade the effect in, and the remaining 1.8 s fade it out to the
    // alpha target while it moves by -50, which is upwards.
    env.storeRoot("effectOfTwo", R"({"id": "effectOfTwo", "classType": "com.quorvane.rivetfall.ui.widget.EffectSprite",
        "duration": 2, "alphaTarget": 0, "verticalTranslation": -50})");
    auto effect = view::BoardAssets::createLayout<widget::EffectSprite>("effectOfTwo");
    ASSERT_NE(effect, nullptr);
    // Set before activation, so that the rise is counted from 100.
    effect->setY(100);
    bool done = false;
    effect->activate(*root, -1, false, [&] { done = true; });
    EXPECT_EQ(effect->alpha(), 0.0);
    run(0.2 + 1.0 / 60.0);
    EXPECT_NEAR(effect->alpha(), 1.0, 0.02) << "faded in over a tenth of its duration";
    EXPECT_NEAR(effect->y(), 100.0, 1.0);
    // 0.9 s is half of the 1.8 s fade: alpha is near 0.5 and y near 100 - 25 = 75. The tolerances
    // cover the one extra frame run above.
    run(0.9);
    EXPECT_NEAR(effect->alpha(), 0.5, 0.03) << "half way through its fade";
    EXPECT_NEAR(effect->y(), 75.0, 1.5) << "and half way up";
    EXPECT_FALSE(done);
    // Brings the total to about 2.07 s, just past the duration, so the callback has run and the
    // effect has left its parent.
    run(0.95);
    EXPECT_TRUE(done);
    EXPECT_EQ(effect->parent(), nullptr) << "it removed itself";
}

TEST_F(BoardWorkedExamples, ASpinnerOfTwelvePointSevenSecondsTurnsOnceInTwelve)
{
    auto spinner = std::make_shared<widget::GlowSpinner>(12.7, false);
    root->addChild(spinner);
    // The fraction is cut off, not rounded, which would give 13.
    EXPECT_EQ(spinner->period(), 12);
    run(6.0);
    // The absolute value accepts a turn in either direction. A period of the full 12.7 s would
    // have turned only about 2.97 by now and miss the tolerance of 0.05.
    EXPECT_NEAR(std::abs(spinner->spinner()->rotation()), std::numbers::pi, 0.05) << "half a turn in 6 s";
    run(6.0);
    // A whole turn may be stored as 0 or as plus or minus two pi. The remainder brings all of
    // these to about 0.
    EXPECT_NEAR(std::remainder(spinner->spinner()->rotation(), 2 * std::numbers::pi), 0.0, 0.05)
        << "a whole turn in 12 s";
    spinner->dispose();
}

TEST_F(BoardWorkedExamples, ATileWithoutItsImagesGoesThroughEveryAnimation)
{
    // No atlas at all: the tile has neither its tile image nor its selected image.
    tindrel::ui::IAssetLookup::install(nullptr);
    // Puts the assets back from a destructor, because a failing ASSERT returns from the test at
    // once and would otherwise leave the later tests without an atlas.
    struct Restore {
        std::shared_ptr<tindrel::ui::IAssetLookup> assets;
        ~Restore() { tindrel::ui::IAssetLookup::install(assets); }
    } restore{env.assets};
    // Each kind of removal gets a new tile that first goes through the other animations. Few
    // values are checked: the point is that every call gets through without an image.
    for (const char* removal : {"", "coin", "chainReaction", "failedAttack"}) {
        SCOPED_TRACE(removal);
        auto tile = spriteFor(GameTile::TILE_TYPE_ELEMENTAL, 1, 1, GameTile::ELEMENT_FIRE);
        // Confirms that the images really are missing, without which the calls below would prove
        // nothing.
        ASSERT_EQ(tile->tileImage(), nullptr);
        ASSERT_EQ(tile->selectedImage(), nullptr);
        tile->drop(0.0, 180.0, 0.1);
        tile->pulseLoop(true, 0.2, 0.0);
        // The pulse was asked for, but with no image to pulse its time stays at 0.
        EXPECT_EQ(tile->pulseTime(), 0.0);
        tile->stopPulse();
        tile->pulseLoop(false);
        for (const char* rollOver : {"chainReact", "chainReactPreview", "pulse", "other"})
            tile->rollOver(rollOver);
        tile->convertLook(0.0);
        tile->tile()->setLocked(true);
        tile->refresh();
        tile->unlockPreview(true);
        tile->unlockPreview(false);
        // Long enough for the fall to land, which takes 0.1 + 180 / 600 = 0.4 s, before the
        // removal starts.
        run(0.6);
        tile->remove(0.0, removal, 10);
        run(1.5);
        tile->removeFromParent(true);
    }
}

TEST_F(BoardWorkedExamples, ATutorPathOfFewerThanTwoCellsIsRefused)
{
    showBoard({"PPP", "DDD"});
    for (const std::vector<SpriteBase::Point>& path :
         {std::vector<SpriteBase::Point>{}, std::vector<SpriteBase::Point>{{0, 0}}}) {
        // A try block is used because the message is checked as well as the type. Getting past the
        // constructor is itself the failure.
        try {
            widget::SelectionTutor tutor(*board, *board->effectsLayer(), path);
            ADD_FAILURE() << "a path of " << path.size() << " cells was taken";
        } catch (const platform::runtime::Error& e) {
            // The message ends with the number of cells it was given, so the two paths end in
            // "[0]" and "[1]".
            EXPECT_EQ(std::string(e.what()), widget::SelectionTutor::PATH_TOO_SHORT + "[" +
                                                 std::to_string(path.size()) + "]");
        }
    }
    // Two cells are a path.
    auto tutor = std::make_shared<widget::SelectionTutor>(*board, *board->effectsLayer(),
                                                          std::vector<SpriteBase::Point>{{0, 0}, {1, 0}});
    tutor->start();
    // Two frames more than 0.33 s, so that the press has begun despite the rounding to whole
    // frames.
    run(0.33 + 1.0 / 30.0);
    EXPECT_TRUE(tutor->pressing()) << "it presses on the first cell";
    // Disposed while the board it points at still exists, as the fixture's destructor takes that
    // down next.
    tutor->dispose();
}
