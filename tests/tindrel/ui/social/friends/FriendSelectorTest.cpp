/*
 * Checks a friend picker built from JSON layouts: selection up to a maximum, search, paging,
 * required children and which portrait addresses are accepted. The fixture first installs a
 * dictionary and the tile layout, which the selectors refer to by name. A test then builds a
 * selector, hands it friends through setup(), and acts on it by dispatching button events or
 * setting the search text. Results are read back as plain names and as the count text, so
 * expectations stay readable.
 */
#include "tindrel/ui/social/friends/FriendSelector.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "platform/ui/TextInput.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/ui/social/friends/FriendSelectorItem.hpp"
#include "tindrel/ui/widget/ButtonTestSupport.hpp"
#include "tindrel/utils/Localization.hpp"

namespace tindrel::ui::social::friends {
namespace {

using platform::runtime::Error;
using platform::runtime::Value;
using ::testing::ElementsAre;

// These go into the "classType" entries of the layouts below, so each has to match the name under
// which the layout system knows the class.
const std::string SELECTOR = "com.quorvane.tindrel.ui.social.friends.FriendSelector";
const std::string ITEM = "com.quorvane.tindrel.ui.social.friends.FriendSelectorItem";
const std::string TOGGLE = "com.quorvane.tindrel.ui.widget.ToggleButton";
const std::string TEXT = "com.quorvane.tindrel.ui.widget.TextField";
const std::string INPUT = "com.quorvane.tindrel.ui.widget.TextInput";
const std::string PAGES = "com.quorvane.tindrel.ui.widget.PaginatedTileGroup";
const std::string BUTTON = "com.quorvane.tindrel.ui.widget.ButtonBase";

// The asset store, storeRoot() and build() used here come from the TouchWorld base, which is
// constructed before this fixture's own constructor runs.
class FriendSelectorTest : public testing::TouchWorld, public ::testing::Test {
  protected:
    FriendSelectorTest()
    {
        // The tests depend on both texts: the first gives counts such as "3 of 3", and the second
        // is the prompt that the search test later types in as if it were a query.
        utils::Localization::setDictionary(std::make_shared<data::LocalizationData>(
            "localizationDatabase",
            Value::parse(R"({"dictionary": {"FRIEND_SELECTOR_NUM_SELECTED": "{selected} of {max}",
                "SEARCH": "Search friends"}})")));
        assets->add("tile", 100, 40);
        storeRoot("friendTile", R"({"classType": ")" + ITEM + R"(", "id": "tile", "upAsset": "tile",
            "showPortraits": true, "items": [{"classType": ")" + TEXT + R"(", "id": "nameText", "width": 90,
            "height": 20}]})");
    }
    // The dictionary is static, so without this it would carry over into the next test.
    ~FriendSelectorTest() override { utils::Localization::dispose(); }

    /// A selector of 2 x 2 tiles per page with every optional child.
    std::shared_ptr<FriendSelector> selector(int maxSelectable, bool doCheckMax = true, const std::string& skip = "")
    {
        // The tile group is always present and comes first, which lets each optional child be
        // appended with a leading comma. Two rows of two columns give four tiles a page, so ten
        // friends need three pages.
        std::string items = R"({"classType": ")" + PAGES + R"(", "id": "tileGroup", "rows": 2, "columns": 2,
            "itemPadding": 0})";
        // Leaving out the child whose id equals `skip` is how a test gets a selector that lacks
        // exactly one part.
        const auto add = [&](const std::string& id, const std::string& item) {
            if (id != skip)
                items += "," + item;
        };
        add("selectMaxButton", R"({"classType": ")" + TOGGLE + R"(", "id": "selectMaxButton", "upAsset": "tile"})");
        add("searchText", R"({"classType": ")" + INPUT + R"(", "id": "searchText", "prompt": "SEARCH"})");
        add("numSelectedText",
            R"({"classType": ")" + TEXT + R"(", "id": "numSelectedText", "width": 100, "height": 20})");
        add("previousButton", R"({"classType": ")" + BUTTON + R"(", "id": "previousButton", "upAsset": "tile"})");
        add("nextButton", R"({"classType": ")" + BUTTON + R"(", "id": "nextButton", "upAsset": "tile"})");
        // The flag and the number are spliced in as bare JSON values, without quotes, so they are
        // parsed as a boolean and a number.
        return build<FriendSelector>(R"({"classType": ")" + SELECTOR + R"(", "id": "friends",
            "showSearch": true, "showCheckMax": true, "doCheckMax": )" +
                                     std::string(doCheckMax ? "true" : "false") +
                                     R"(, "friendItemLayout": "friendTile", "maxSelectable": )" +
                                     std::to_string(maxSelectable) + R"(, "items": [)" + items + "]}");
    }

    static std::vector<std::shared_ptr<FriendData>> friends(std::initializer_list<const char*> names)
    {
        std::vector<std::shared_ptr<FriendData>> list;
        // The id is derived from the name, for example "id_Anna", so friends with different names
        // also have different ids.
        for (const char* name : names)
            list.push_back(std::make_shared<FriendData>(name, std::string("id_") + name, ""));
        return list;
    }
    static std::vector<std::string> names(const std::vector<std::shared_ptr<FriendData>>& list)
    {
        std::vector<std::string> out;
        for (const auto& f : list)
            out.push_back(f->name);
        return out;
    }
    // Covers only the tiles on the current page, so it returns at most four names however many
    // friends match. The cast result is used unchecked: each visible tile must be a
    // FriendSelectorItem.
    static std::vector<std::string> shownNames(const FriendSelector& s)
    {
        std::vector<std::string> out;
        for (const auto& tile : s.tileGroup()->visibleItems())
            out.push_back(std::dynamic_pointer_cast<FriendSelectorItem>(tile)->friendData()->name);
        return out;
    }
    static std::string countText(const FriendSelector& s)
    {
        return s.getLayoutItem<widget::TextField>("numSelectedText")->text();
    }
};

// Ten friends with a maximum of 3 and doCheckMax on: F0 to F2 are selected during setup, without a
// tap.
TEST_F(FriendSelectorTest, SelectMaximumAtSetupSelectsTheFirstFriendsUpToTheMaximum)
{
    const auto s = selector(3);
    s->setup(friends({"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"}));
    EXPECT_THAT(names(s->selectedFriends()), ElementsAre("F0", "F1", "F2"));
    EXPECT_EQ(countText(*s), "3 of 3");
    EXPECT_EQ(s->numSelectedLocId(), "FRIEND_SELECTOR_NUM_SELECTED");
    // The tiles on the page show their friends' selection.
    const auto tiles = s->tileGroup()->visibleItems();
    // An assertion that stops the test, because tiles 2 and 3 are indexed next. They lie on either
    // side of the limit: the third friend is selected and the fourth is not.
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_TRUE(std::dynamic_pointer_cast<FriendSelectorItem>(tiles[2])->isOn());
    EXPECT_FALSE(std::dynamic_pointer_cast<FriendSelectorItem>(tiles[3])->isOn());
    EXPECT_TRUE(s->getLayoutItem("nextButton")->visible());

    // Switching the toggle off deselects everyone.
    const auto toggle = s->getLayoutItem<widget::ToggleButton>("selectMaxButton");
    // The state is switched before the event is sent, so a listener that reads the toggle during
    // the event finds it off.
    toggle->toggle(false);
    toggle->dispatchEventWith(widget::ButtonBase::TRIGGERED);
    EXPECT_TRUE(s->selectedFriends().empty());
    EXPECT_EQ(countText(*s), "0 of 3");
}

TEST_F(FriendSelectorTest, ATapSelectsBelowTheMaximumAndOtherwiseSendsMaxSelected)
{
    // Each case makes three taps, so the refusals are three minus the maximum: 3 for a maximum of
    // 0, and 1 for a maximum of 2.
    struct Case {
        int max;
        std::vector<std::string> selected;
        int refusals;
    };
    // Three taps on the first three tiles.
    for (const auto& c : {Case{0, {}, 3}, Case{2, {"Anna", "Bob"}, 1}}) {
        SCOPED_TRACE(c.max);
        // With doCheckMax off the selection starts empty, so the result comes from the taps alone.
        const auto s = selector(c.max, false);
        // The count is shared with the listener by value, so it stays valid for as long as the
        // selector keeps the listener, even past this loop pass.
        const auto refusals = std::make_shared<int>(0);
        s->addEventListener(FriendSelector::MAX_SELECTED,
                            platform::display::EventListener::keyed(this, "max" + std::to_string(c.max),
                                                                    [refusals](platform::display::Event&) { ++*refusals; }));
        s->setup(friends({"Anna", "Bob", "Dan"}));
        for (const auto& tile : s->tileGroup()->visibleItems())
            tile->dispatchEventWith(widget::ButtonBase::TRIGGERED);
        EXPECT_EQ(names(s->selectedFriends()), c.selected);
        EXPECT_EQ(*refusals, c.refusals);
        // A refused tile is shown off again.
        EXPECT_FALSE(std::dynamic_pointer_cast<FriendSelectorItem>(s->tileGroup()->visibleItems()[2])->isOn());
    }
}

// "aN" matches the start of "Anna" and the end of "Dan", which shows that both position and case
// are ignored.
TEST_F(FriendSelectorTest, SearchingKeepsTheFriendsWhoseNameHoldsTheTextInAnyCase)
{
    const auto s = selector(3, false);
    s->setup(friends({"Anna", "Bob", "Dan", "Eve", "Finn"}));
    // Five friends fill one page of four and spill onto a second, so the paging buttons are shown,
    // the previous one even on the first page.
    EXPECT_TRUE(s->getLayoutItem("previousButton")->visible());
    const auto search = s->getLayoutItem<widget::TextInput>("searchText");
    search->textInput()->setText("aN");
    EXPECT_THAT(shownNames(*s), ElementsAre("Anna", "Dan"));
    EXPECT_FALSE(s->getLayoutItem("previousButton")->visible()); // one page is enough
    EXPECT_FALSE(s->getLayoutItem("nextButton")->visible());

    // The prompt's text counts as no search.
    search->textInput()->setText("Search friends");
    // The search is lifted, but only the first page is read, so Finn is absent here because of
    // paging and not because of the filter.
    EXPECT_THAT(shownNames(*s), ElementsAre("Anna", "Bob", "Dan", "Eve"));
}

// The search field and the toggle are missed only when setup() runs, whereas the tile group and
// the name text are already demanded while the layout is being created.
TEST_F(FriendSelectorTest, EachMissingChildIsNamed)
{
    struct Case {
        std::string skip;
        std::string message;
        bool atSetup;
    };
    // The selector is built outside the checked lambda, so an exception during building would not
    // count as the expected one.
    for (const auto& c : {Case{"searchText", "A TextInput with id: 'searchText' is required.", true},
                          Case{"selectMaxButton", "A ToggleButton with id: 'selectMaxButton' is required.", true}}) {
        SCOPED_TRACE(c.skip);
        const auto s = selector(3, true, c.skip);
        EXPECT_THAT([&] { s->setup(friends({"Anna"})); }, ::testing::ThrowsMessage<Error>(c.message));
    }
    // Search and the maximum toggle are turned off here, so that the tile group is the one child
    // left to complain about.
    storeRoot("noGroup", R"({"classType": ")" + SELECTOR + R"(", "id": "friends", "showSearch": false,
        "showCheckMax": false, "doCheckMax": false, "friendItemLayout": "friendTile"})");
    EXPECT_THAT([&] { core::LayoutManager::instance().createLayout("noGroup"); },
                ::testing::ThrowsMessage<Error>("A PaginatedTileGroup with id: 'tileGroup' is required."));
    storeRoot("noName", R"({"classType": ")" + ITEM + R"(", "id": "tile", "upAsset": "tile",
        "showPortraits": true})");
    EXPECT_THAT([&] { core::LayoutManager::instance().createLayout("noName"); },
                ::testing::ThrowsMessage<Error>("A TextField with id: 'nameText' is required."));
}

// Only the address is judged and nothing is loaded. Accepted are an https address and a relative
// path; refused are an absolute path, a drive letter, the file and http schemes, and a path with
// "..". The check cannot stop at the start of the path: "portraits/../../secret.png" begins inside
// the folder but ends one level above it.
TEST_F(FriendSelectorTest, APortraitIsLoadedOnlyOverHttpsOrFromTheAssetFolder)
{
    struct Case {
        const char* address;
        bool loadable;
    };
    for (const auto& c : {Case{"https://pictures.example/anna.png", true}, Case{"portraits/anna.png", true},
                          Case{"/etc/passwd", false}, Case{"../secret.png", false},
                          Case{"portraits/../../secret.png", false}, Case{"file:///tmp/a.png", false},
                          Case{"http://pictures.example/anna.png", false}, Case{"C:\\a.png", false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(FriendSelectorItem::isLoadablePortrait(c.address), c.loadable);
    }
}

} // namespace
} // namespace tindrel::ui::social::friends
