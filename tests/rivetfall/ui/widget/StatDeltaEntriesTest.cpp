// The stat changes of a shop tile and of the purchase dialog: which stats take the three
// entries, in which order, and how a change reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/ui/widget/StatDeltaEntries.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace {

using platform::runtime::Value;
using rivetfall::data::BotEquipmentData;
using rivetfall::ui::widget::StatDeltaEntries;
using tindrel::ui::SpriteBase;
using tindrel::ui::widget::TextField;

std::shared_ptr<BotEquipmentData> piece(const std::string& effects)
{
    return std::make_shared<BotEquipmentData>(
        "piece", Value::parse(R"({"attachmentPoints": [{"point": "head"}], "statEffects": )" + effects + "}"));
}

/// A tile's three entries, each with its picture and its text.
struct Entries {
    std::shared_ptr<SpriteBase> owner = std::make_shared<SpriteBase>();
    std::shared_ptr<TextField> texts[3];
    Entries()
    {
        for (int i = 0; i < 3; ++i) {
            auto entry = std::make_shared<SpriteBase>();
            entry->setName(SpriteBase::WIDGET_PREFIX + "statDelta" + std::to_string(i + 1));
            auto icon = std::make_shared<SpriteBase>();
            icon->setName(SpriteBase::WIDGET_PREFIX + "statIcon");
            texts[i] = std::make_shared<TextField>();
            texts[i]->setName(SpriteBase::WIDGET_PREFIX + "txt");
            entry->addChild(icon);
            entry->addChild(texts[i]);
            owner->addChild(entry);
        }
    }
    std::string shown() const
    {
        std::string out;
        for (int i = 0; i < 3; ++i)
            out += (texts[i]->parent()->visible() ? texts[i]->text() : std::string("-")) + " ";
        return out;
    }
};

class StatDeltaEntriesTest : public testing::Test {
  protected:
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }
};

} // namespace

TEST_F(StatDeltaEntriesTest, TheFirstThreeChangesWithAPictureTakeTheEntriesInThePiecesOrder)
{
    struct Case {
        const char* effects;
        const char* worn; // or null
        const char* shown;
    };
    for (const Case& c : {
             // Four stats with pictures: the fourth is left out.
             Case{R"([{"stat": "physicalIconStrength", "amount": 2}, {"stat": "healthAmount", "amount": -3},
                      {"stat": "energyIconStrength", "amount": 1}, {"stat": "shieldCapacity", "amount": 4}])",
                  nullptr, "+2 -3 +1 "},
             // A change of 0 and a stat without pictures take no entry; the worn piece's own
             // stat counts against the new one.
             Case{R"([{"stat": "healthAmount", "amount": 5}, {"stat": "luck", "amount": 9},
                      {"stat": "elementalIconStrength", "amount": 1}])",
                  R"([{"stat": "healthAmount", "amount": 5}, {"stat": "defenseIconStrength", "amount": 2}])",
                  "+1 -2 - "},
             // Fractions keep their digits; several effects on one stat add up.
             Case{R"([{"stat": "healthAmount", "amount": 1.5}, {"stat": "healthAmount", "amount": 1}])", nullptr,
                  "+2.5 - - "},
         }) {
        SCOPED_TRACE(c.effects);
        Entries entries;
        const auto worn = c.worn ? piece(c.worn) : nullptr;
        StatDeltaEntries::show(*entries.owner, StatDeltaEntries::orderedDeltas(*piece(c.effects), worn.get()));
        EXPECT_EQ(entries.shown(), c.shown);
    }
}
