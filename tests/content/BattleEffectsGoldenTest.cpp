// The battle's countdown images, full-screen overlays and end-of-fight texts built from the
// game's layouts with the built atlases and fonts, over a stand-in battle (a board of tiles and
// two robot heads), placed as the battle screen places them, drawn by the GL renderer and
// compared with golden images.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/DrawnContent.hpp"
#include "platform/display/Quad.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/ui/widget/EffectSprite.hpp"
#include "rivetfall/ui/widget/GlowSpinner.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/widget/QuadSprite.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using platform::runtime::Value;
using rivetfall::ui::widget::EffectSprite;
using tindrel::core::LayoutManager;
using tindrel::ui::SpriteBase;
using tindrel::ui::widget::TextField;

namespace {

constexpr double STAGE_WIDTH = 1280, STAGE_HEIGHT = 800;
// Ends in the colon that parts the atlas from the image, so a bare name can be appended: "fight"
// gives "textures/shared/board_FX.atf:fight".
const std::string BOARD_ATLAS = "textures/shared/board_FX.atf:";
const char* const OVERLAYS[] = {"fullScreenDarken", "fullScreenSpinner", "fullScreenLowHealthWarning",
                                "finishFullscreenEffect", "frenzyFullscreenEffect"};

class TheBattleEffectsDrawn : public content::testing::DrawnContent {
  protected:
    TheBattleEffectsDrawn() : DrawnContent(platform::display::Rectangle{0, 0, STAGE_WIDTH, STAGE_HEIGHT}, 0x2B3145)
    {
        useTheGameFonts();
        // Set before any layout is built, since the tests expect build() to return the game's own
        // classes, such as EffectSprite and GlowSpinner.
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());
        // The stacking assumed here: the ground, the layer below the board, the board, the layer
        // above it, the robots and the texts on top.
        for (auto* layer : {&ground, &belowBoard, &board, &aboveBoard, &robots, &texts}) {
            *layer = std::make_shared<SpriteBase>();
            framework.stage()->addChild(*layer);
        }
        standInBattle();
        // Remembers how many children belong to the bare battle, so that knock-outs added to this
        // layer later can be removed without taking the two heads with them.
        standInRobots = robots->numChildren();
    }
    ~TheBattleEffectsDrawn() override
    {
        for (auto* layer : {&ground, &belowBoard, &board, &aboveBoard, &robots, &texts})
            (*layer)->dispose();
    }

    // A scaleX of -1 mirrors the picture about its x, so it then extends to the left of that
    // position.
    std::shared_ptr<SpriteBase> image(const std::string& name, double x, double y, double scaleX = 1)
    {
        auto sprite = std::make_shared<SpriteBase>();
        sprite->setImage(name);
        sprite->setX(x);
        sprite->setY(y);
        sprite->setScaleX(scaleX);
        return sprite;
    }

    void standInBattle()
    {
        auto floor = std::make_shared<platform::display::Quad>(STAGE_WIDTH, 260, 0x232838);
        floor->setY(540);
        ground->addChild(floor);
        // The frame spans 315 to 965 across and 75 to 725 down, which puts its middle at 640, 400,
        // the middle of the stage. The countdown relies on this.
        auto frame = std::make_shared<platform::display::Quad>(650, 650, 0x1E2230);
        frame->setX(315);
        frame->setY(75);
        board->addChild(frame);
        const char* kinds[] = {"Physical",        "Elemental_fire", "Defense",       "Energy",
                               "Elemental_water", "Fusion",         "Elemental_wood"};
        // Tiles sit 90 apart from 330, 90, so the last one starts at 870, 630. Steps of 3 per row
        // and 2 per column, taken modulo 7, put each of the seven kinds once in every row and
        // column: row 1, column 2 gives 3 + 4 = 7, which wraps to index 0, "Physical".
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 7; ++column)
                board->addChild(
                    image(BOARD_ATLAS + kinds[(row * 3 + column * 2) % 7], 330 + column * 90, 90 + row * 90));
        robots->addChild(image(BOARD_ATLAS + "robot_standin", 50, 330));
        // Mirrored, this head reaches left from 1230, so it keeps the same 50 pixel margin to its
        // edge of the stage as the other head does.
        robots->addChild(image(BOARD_ATLAS + "robot_standin", 1230, 330, -1));
    }

    // Returns null when the layout's root is not a SpriteBase, so callers that go on to use the
    // result check it first.
    std::shared_ptr<SpriteBase> build(const std::string& layout)
    {
        return std::dynamic_pointer_cast<SpriteBase>(LayoutManager::instance().createLayout(layout));
    }

    // The pivot is half the size measured at the time of the call, so any scaling has to come
    // afterwards. knockOut does it in that order and the sprite shrinks around its own middle.
    static void centre(SpriteBase& sprite, double x, double y)
    {
        sprite.setPivotX(sprite.width() / 2);
        sprite.setPivotY(sprite.height() / 2);
        sprite.setX(x);
        sprite.setY(y);
    }

    /// An overlay as the battle puts it on: its two children stretched over the screen, and
    /// its pulse, when it has one, at its brightest.
    void putOn(const std::string& name, SpriteBase& layer)
    {
        // A failed ASSERT in this helper returns from the helper only; the calling test carries on
        // and still compares its frame.
        const auto overlay = build(name);
        ASSERT_NE(overlay, nullptr) << name;
        overlay->setName(name);
        for (const char* part : {"bgQuad", "effectSprite"}) {
            const auto child = overlay->getLayoutItem<SpriteBase>(part);
            ASSERT_NE(child, nullptr) << name << " " << part;
            child->setX(0);
            child->setY(0);
            child->setWidth(STAGE_WIDTH);
            child->setHeight(STAGE_HEIGHT);
        }
        // Only some overlays carry an animationEffect map. For those the alpha is set straight to
        // the pulse's maximum instead of running the animation, so the frame does not depend on
        // timing.
        const Value pulse = tindrel::data::LayoutData::getLayoutData(name)->data().get("layout").get("animationEffect");
        if (pulse.isMap())
            overlay->getLayoutItem<SpriteBase>("effectSprite")->setAlpha(pulse.get("max").toNumber());
        layer.addChild(overlay);
    }

    /// The countdown image of a step, at the end of its scale-in, over the board's middle.
    void countdown(const std::string& step)
    {
        const auto shown = image(BOARD_ATLAS + step, 0, 0);
        centre(*shown, 640, 400);
        texts->addChild(shown);
    }

    /// A timed text effect in the stage's middle, run to the end of its fade-in.
    void textEffect(const std::string& layout)
    {
        // The cast also checks that the layout builds a timed effect: a plain sprite gives null
        // here and fails the next line.
        const auto effect = std::dynamic_pointer_cast<EffectSprite>(build(layout));
        ASSERT_NE(effect, nullptr) << layout;
        centre(*effect, STAGE_WIDTH / 2, STAGE_HEIGHT / 2);
        effect->activate(*texts, -1, false);
        // Runs a tenth of the effect's duration, converted from seconds to milliseconds: a
        // duration of 2 would give 200. The alpha check below fails if the fade-in takes longer
        // than that share.
        texts->update(effect->duration() * 0.1 * 1000);
        EXPECT_DOUBLE_EQ(effect->alpha(), 1.0) << layout;
    }

    /// A text that stays, in the stage's middle.
    void shownSprite(const std::string& layout)
    {
        const auto sprite = build(layout);
        ASSERT_NE(sprite, nullptr) << layout;
        centre(*sprite, STAGE_WIDTH / 2, STAGE_HEIGHT / 2);
        texts->addChild(sprite);
    }

    /// The knock-out over a robot, as its slot shows it once faded in: scaled to 0.7, with the
    /// kelvo badge when the winner was in kelvo mode.
    void knockOut(double x, double y, bool kelvo)
    {
        const auto ko = build("koTextEffect");
        ASSERT_NE(ko, nullptr);
        centre(*ko, x, y);
        ko->setScaleX(0.7);
        ko->setScaleY(0.7);
        ko->getLayoutItem<SpriteBase>("kelvoImage")->setVisible(kelvo);
        // The layout starts this sprite at alpha 0, as the first test checks, so without this line
        // nothing would show.
        ko->setAlpha(1);
        robots->addChild(ko);
    }

    // The overlay is not moved or centred here; it stands where its layout places it, and only the
    // two texts are filled in.
    void bonusHit(const std::string& score, const std::string& coins)
    {
        const auto overlay = build("bonusOverlay");
        ASSERT_NE(overlay, nullptr);
        overlay->getLayoutItem<TextField>("scoreBonus")->setText(score);
        overlay->getLayoutItem<TextField>("coinBonus")->setText(coins);
        texts->addChild(overlay);
    }

    std::shared_ptr<SpriteBase> ground, belowBoard, board, aboveBoard, robots, texts;
    int standInRobots = 0;
};

} // namespace

// Draws no frame: it builds the layouts and checks the named parts and types that the drawing
// helpers take for granted, so a renamed part fails here by name and not just as a differing
// picture.
TEST_F(TheBattleEffectsDrawn, TheOverlaysTextsAndBonusPanelHoldWhatTheBattleLooksUp)
{
    for (const char* name : OVERLAYS) {
        const auto overlay = build(name);
        ASSERT_NE(overlay, nullptr) << name;
        EXPECT_NE(overlay->getLayoutItem<tindrel::ui::widget::QuadSprite>("bgQuad"), nullptr) << name;
        const auto effect = overlay->getLayoutItem<SpriteBase>("effectSprite");
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_NE(effect->image(), nullptr) << name;
        const Value pulse = tindrel::data::LayoutData::getLayoutData(name)->data().get("layout").get("animationEffect");
        if (pulse.isMap()) {
            EXPECT_EQ(pulse.get("name").toString(), "pulse") << name;
            // The maximum must lie above the minimum and not exceed 1, because putOn uses it
            // directly as an alpha.
            EXPECT_LT(pulse.get("min").toNumber(), pulse.get("max").toNumber()) << name;
            EXPECT_LE(pulse.get("max").toNumber(), 1.0) << name;
        }
        // This overlay was never added to a layer, so the fixture's destructor would not dispose
        // of it.
        overlay->dispose();
    }
    // The rays are looked up inside effectSprite, one level below the overlay itself.
    EXPECT_NE(build("fullScreenSpinner")
                  ->getLayoutItem<SpriteBase>("effectSprite")
                  ->getLayoutItem<rivetfall::ui::widget::GlowSpinner>("rays"),
              nullptr);
    for (const char* timed : {"textEffect_victory", "textEffect_bonus"})
        EXPECT_NE(std::dynamic_pointer_cast<EffectSprite>(build(timed)), nullptr) << timed;
    const auto ko = build("koTextEffect");
    ASSERT_NE(ko->getLayoutItem<SpriteBase>("kelvoImage"), nullptr);
    // The badge is hidden by default, so a knock-out shows it only when knockOut is told so.
    EXPECT_FALSE(ko->getLayoutItem<SpriteBase>("kelvoImage")->visible());
    EXPECT_EQ(ko->alpha(), 0.0) << "the slot fades it in";
    EXPECT_NE(build("frenzyScoreTextEffect")->getLayoutItem<TextField>("text"), nullptr);
    const auto bonus = build("bonusOverlay");
    EXPECT_NE(bonus->getLayoutItem<TextField>("scoreBonus"), nullptr);
    EXPECT_NE(bonus->getLayoutItem<TextField>("coinBonus"), nullptr);
}

TEST_F(TheBattleEffectsDrawn, TheCountdownOverlaysAndEndOfFightTextsOverTheBattle)
{
    // The lambdas only describe the frames; each runs when the loop below reaches it, on layers
    // already cleared of the frame before.
    const struct {
        const char* golden;
        std::function<void()> show;
    } frames[] = {
        {"battle_countdown_three.png", [&] { countdown("3"); }},
        {"battle_countdown_fight.png", [&] { countdown("fight"); }},
        {"battle_low_health.png", [&] { putOn("fullScreenLowHealthWarning", *aboveBoard); }},
        {"battle_kelvo_start.png", [&] { putOn("finishFullscreenEffect", *aboveBoard); }},
        {"battle_kelvo_mode.png", [&] { putOn("frenzyFullscreenEffect", *belowBoard); }},
        {"battle_knockout.png",
         [&] {
             putOn("fullScreenDarken", *aboveBoard);
             knockOut(1120, 300, true);
         }},
        {"battle_victory.png",
         [&] {
             // Darkening goes in first, so the spinner lies over it within the same layer.
             putOn("fullScreenDarken", *aboveBoard);
             putOn("fullScreenSpinner", *aboveBoard);
             textEffect("textEffect_victory");
         }},
        {"battle_bonus_hit.png", [&] { bonusHit("+18420", "+36"); }},
        {"battle_defeat.png",
         [&] {
             knockOut(160, 300, false);
             shownSprite("textEffect_defeat");
         }},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.golden);
        frame.show();
        expectStageMatches(frame.golden);
        // Each frame starts from the bare battle again.
        for (auto* layer : {&belowBoard, &aboveBoard, &texts})
            while ((*layer)->numChildren() > 0)
                (*layer)->removeChildAt(0, true);
        // Removal goes from the end, where knockOut appended, and stops at the remembered count,
        // so the two heads survive for the next frame.
        while (robots->numChildren() > standInRobots)
            robots->removeChildAt(robots->numChildren() - 1, true);
    }
}
