// The base of the Bot Lab's item panels: how it lays the cards out in rows across its scrolling
// container, and when a sale or a purchase rebuilds the list.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/display/Quad.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/widget/BotLabItemPanel.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/ScrollingContainer.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace {

using rivetfall::ui::widget::BotLabItemPanel;
using tindrel::ui::SpriteBase;

struct Size {
    double width, height;
};

/// A panel listing one card per size.
class SizedCards : public BotLabItemPanel {
  public:
    std::vector<Size> sizes;
    // Goes up once per call of getDisplayData(), which is how the tests count rebuilds.
    int builds = 0;

  protected:
    // The records are blank and only their number matters: the size of a card is chosen by its
    // position in createDisplayItem().
    std::vector<Record> getDisplayData() override
    {
        ++builds;
        std::vector<Record> list;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            list.push_back(std::make_shared<SpriteBase>());
        return list;
    }
    Card createDisplayItem(const Record& record) override
    {
        // The number of cards already listed serves as the index of the new one. This relies on
        // the base adding each card before it asks for the next and emptying the list before a
        // rebuild; otherwise the index would run past sizes.
        const auto at = static_cast<std::size_t>(displayItems().size());
        auto card = std::make_shared<SpriteBase>();
        // An empty sprite has no extent of its own, so the quad gives the card the width and
        // height that the layout measures.
        card->addChild(std::make_shared<platform::display::Quad>(sizes[at].width, sizes[at].height, 0xFFFFFF));
        (void)record;
        return card;
    }
};

// Assembles by hand what a layout would supply. The width is that of the view in which the cards
// are laid out, and the children are in place before the panel's init() runs.
std::shared_ptr<SizedCards> panelOfWidth(double width)
{
    auto panel = std::make_shared<SizedCards>();
    // Gives a child the prefixed name of a layout widget and adds it to the panel.
    const auto named = [&](std::shared_ptr<platform::display::DisplayObject> child, const std::string& id) {
        child->setName(SpriteBase::WIDGET_PREFIX + id);
        panel->addChild(child);
    };
    named(std::make_shared<tindrel::ui::widget::TextField>(), "title");
    named(std::make_shared<tindrel::ui::widget::ButtonBase>(), "scrollLeft");
    named(std::make_shared<tindrel::ui::widget::ButtonBase>(), "scrollRight");
    auto container = std::make_shared<tindrel::ui::widget::ScrollingContainer>();
    container->setWidth(width);
    container->setHeight(400);
    container->init();
    named(container, "inventoryContainer");
    panel->init();
    return panel;
}

class BotLabItemPanelTest : public testing::Test {
  protected:
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }
};

TEST_F(BotLabItemPanelTest, CardsShareARowWhileTheyStayInsideTheViewAndOnlyAnOpenRowIsFollowedByTheGap)
{
    struct Case {
        const char* what;
        std::vector<Size> sizes;
        std::vector<std::pair<double, double>> places;
    };
    const double gap = BotLabItemPanel::LIST_SPACIING;
    // All rows use a view 300 wide. A card of 300 fills it, so the next one starts at y 100 with
    // no gap. 150 + 150 only reaches the edge, yet the second card already moves down, to 100 plus
    // the gap. 100 + 100 stays inside, the following 150 would end at 350 and goes to 120 plus the
    // gap. The card of 400 is placed at 0 and the next follows directly at 90.
    for (const Case& c : {
             Case{"a card as wide as the view closes its row without the gap",
                  {{300, 100}, {100, 50}},
                  {{0, 0}, {0, 100}}},
             Case{"a card that would reach the edge starts the next row after the gap",
                  {{150, 100}, {150, 100}},
                  {{0, 0}, {0, 100 + gap}}},
             Case{"cards that stay inside share a row; the last one's height sets the next",
                  {{100, 80}, {100, 120}, {150, 60}},
                  {{0, 0}, {100, 0}, {0, 120 + gap}}},
             Case{"a card wider than the view is still placed and closes its row",
                  {{400, 90}, {100, 50}},
                  {{0, 0}, {0, 90}}},
         }) {
        SCOPED_TRACE(c.what);
        auto panel = panelOfWidth(300);
        panel->sizes = c.sizes;
        panel->refreshData();
        // Stops the test on a wrong count, since the loop below indexes the cards by the expected
        // places.
        ASSERT_EQ(panel->displayItems().size(), c.places.size());
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_DOUBLE_EQ(panel->displayItems()[i].second->x(), c.places[i].first) << i;
            EXPECT_DOUBLE_EQ(panel->displayItems()[i].second->y(), c.places[i].second) << i;
        }
        panel->dispose();
    }
}

TEST_F(BotLabItemPanelTest, ASaleRebuildsTheShownPanelAtOnceAndAHiddenOneWhenItShowsAPointAgain)
{
    auto panel = panelOfWidth(300);
    panel->sizes = {{100, 100}};
    panel->showAttachmentPoint("head");
    ASSERT_EQ(panel->builds, 1);

    // While the panel is inactive, a sale only sets the refresh flag and the list stays as it was.
    panel->deactivate();
    tindrel::events::GlobalEventBus::dispatchEventWith(rivetfall::events::RivetfallEvents::ITEM_SOLD);
    EXPECT_EQ(panel->builds, 1);
    EXPECT_TRUE(panel->refreshNeeded());
    // Activating and showing the same point again cost one rebuild between them, not two, and
    // clear the flag.
    panel->activate();
    panel->showAttachmentPoint("head");
    EXPECT_EQ(panel->builds, 2);
    EXPECT_FALSE(panel->refreshNeeded());

    // The panel is active again, so the purchase rebuilds it during the dispatch and leaves no
    // refresh pending.
    tindrel::events::GlobalEventBus::dispatchEventWith(rivetfall::events::RivetfallEvents::ITEM_PURCHASED);
    EXPECT_EQ(panel->builds, 3);
    EXPECT_FALSE(panel->refreshNeeded());

    // Disposed, it no longer listens.
    panel->dispose();
    tindrel::events::GlobalEventBus::dispatchEventWith(rivetfall::events::RivetfallEvents::ITEM_SOLD);
    EXPECT_EQ(panel->builds, 3);
}

} // namespace
