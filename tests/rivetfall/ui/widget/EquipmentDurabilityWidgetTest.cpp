// The durability pips of a piece of equipment: how many show, and their fill colour for the
// share of durability left; an indestructible piece shows its text and no pips.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/Quad.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/ui/widget/EquipmentDurabilityWidget.hpp"

namespace {

using platform::display::Quad;
using platform::runtime::Value;
using rivetfall::ui::widget::EquipmentDurabilityWidget;

// A widget with its parts built by hand; the pointers to the parts are kept so that a test can
// read their colour and visibility directly.
struct Pips {
    std::shared_ptr<EquipmentDurabilityWidget> widget = std::make_shared<EquipmentDurabilityWidget>();
    std::shared_ptr<Quad> pips[EquipmentDurabilityWidget::MAX_DURABILITY_PIPS];
    std::shared_ptr<Quad> invulnerability = std::make_shared<Quad>(40, 10, 0xFFFFFF);
    // The parts are named and added before init(), so they are already there when the widget sets
    // itself up.
    Pips()
    {
        for (int i = 0; i < EquipmentDurabilityWidget::MAX_DURABILITY_PIPS; ++i) {
            // The starting colour is none of those the tests expect, so a pip passes only once the
            // widget has painted it.
            pips[i] = std::make_shared<Quad>(10, 10, 0x123456);
            pips[i]->setName(tindrel::ui::SpriteBase::WIDGET_PREFIX + "pip_" + std::to_string(i));
            widget->addChild(pips[i]);
        }
        invulnerability->setName(tindrel::ui::SpriteBase::WIDGET_PREFIX + "invulnerability");
        widget->addChild(invulnerability);
        widget->init();
    }
};

// Equipment data of the given maximum durability, which goes into the JSON as a bare number;
// INFINITE_DURABILITY takes the same way in.
std::shared_ptr<rivetfall::data::BotEquipmentData> kind(int durability)
{
    return std::make_shared<rivetfall::data::BotEquipmentData>(
        "testPlate", Value::parse(R"({"locId": "ITEM_TEST", "attachmentPoints": [{"point": "body"}], "durability": )" +
                                  std::to_string(durability) + "}"));
}

class EquipmentDurabilityWidgetTest : public testing::Test {
  protected:
    void SetUp() override
    {
        rivetfall::testing::addRecord<rivetfall::data::TweakableData>("tweakables", R"({"upgradePointValue": 0.25})");
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }
};

TEST_F(EquipmentDurabilityWidgetTest, ShowsAPipPerPointOfTheMaximumFilledInTheColourOfTheShareLeft)
{
    using W = EquipmentDurabilityWidget;
    struct Case {
        int max, current, visible, filled;
        std::uint32_t fill;
    };
    // The share left picks the colour: 2 of 10 is red, 4 of 10 yellow and 5 of 10 green. A maximum
    // of 4 shows four pips, none filled when nothing is left. 12 of 12 is cut to ten pips, all
    // filled.
    for (const Case& c : {Case{10, 2, 10, 2, W::RED}, Case{10, 4, 10, 4, W::YELLOW}, Case{10, 5, 10, 5, W::GREEN},
                          Case{4, 0, 4, 0, W::RED}, Case{12, 12, 10, 10, W::GREEN}}) {
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.max));
        Pips shown;
        rivetfall::data::player::BotEquipmentInfo owned(kind(c.max));
        // Set after construction, because the constructor is given only the kind and not the wear
        // of this piece.
        owned.curDurability = c.current;
        shown.widget->setupFromOwnedEquipment(owned);
        int visible = 0;
        for (int i = 0; i < W::MAX_DURABILITY_PIPS; ++i) {
            visible += shown.pips[i]->visible() ? 1 : 0;
            // The mask compares the red, green and blue bits alone. Every pip is checked,
            // including those beyond the maximum, which are hidden but must still be white.
            EXPECT_EQ(shown.pips[i]->color() & 0xFFFFFF, i < c.filled ? c.fill : W::WHITE) << "pip " << i;
        }
        EXPECT_EQ(visible, c.visible);
        EXPECT_FALSE(shown.invulnerability->visible());
    }
}

TEST_F(EquipmentDurabilityWidgetTest, AnIndestructiblePieceShowsItsTextAndNoPips)
{
    Pips shown;
    // This setup path takes the equipment data itself, with no owned piece and so no current
    // durability.
    shown.widget->setupFromEquipmentData(*kind(EquipmentDurabilityWidget::INFINITE_DURABILITY));
    EXPECT_TRUE(shown.invulnerability->visible());
    for (const auto& pip : shown.pips)
        EXPECT_FALSE(pip->visible());
}

} // namespace
