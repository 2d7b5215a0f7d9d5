/*
 * Lets the user pick a limited number of friends from paged tiles, with an optional search field
 * and an optional button that selects as many as allowed. The `selected` flag of each FriendData
 * holds the selection: taps, the button and the search change the flags, then syncTiles copies
 * them to the visible tiles and updateCountText refreshes the count. The layout options must be
 * read and init must have found the tile group before setup is given the friends; without the
 * group setup returns at once. setup may be called again with another list.
 */
#include "tindrel/ui/social/friends/FriendSelector.hpp"

#include <algorithm>
#include <cctype>

#include "platform/runtime/Error.hpp"
#include "platform/ui/TextInput.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/ui/social/friends/FriendSelectorItem.hpp"
#include "tindrel/utils/Localization.hpp"

namespace tindrel::ui::social::friends {

using platform::display::DisplayObject;
using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using ui::layout::LayoutUtil;

namespace {

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values other than EOF.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const std::string CHANGE = "change";

} // namespace

// "maxSelectable" and "numSelectedLocId" are left out of the required names; setupFromLayout has a
// fallback for each.
void FriendSelector::getRequiredProps(std::vector<std::string>& requiredProps)
{
    ScreenBase::getRequiredProps(requiredProps);
    requiredProps.insert(requiredProps.end(), {"showSearch", "showCheckMax", "doCheckMax", "friendItemLayout"});
}

void FriendSelector::setupFromLayout(const Value& item)
{
    _showSearch = LayoutUtil::getBooleanValue(item, "showSearch", true);
    _showCheckMax = LayoutUtil::getBooleanValue(item, "showCheckMax", true);
    _doCheckMax = LayoutUtil::getBooleanValue(item, "doCheckMax", true);
    _friendItemLayout = LayoutUtil::getStringValue(item, "friendItemLayout").value_or("");
    // Without the key the maximum is 0: a tap on an unselected friend is then refused, and
    // selectMax clears the flags.
    _maxSelectable = LayoutUtil::getIntValue(item, "maxSelectable", 0);
    _numSelectedLocId =
        LayoutUtil::getStringValue(item, "numSelectedLocId", _numSelectedLocId).value_or(_numSelectedLocId);
    ScreenBase::setupFromLayout(item);
}

void FriendSelector::init()
{
    _tileGroup = getLayoutItem<widget::PaginatedTileGroup>("tileGroup");
    if (!_tileGroup)
        throw platform::runtime::Error(MISSING_TILE_GROUP);
    // The generator captures a bare `this`, so the group must not build tiles once this screen is
    // gone.
    _tileGroup->setItemGenerator([this](const Value& item) { return makeTile(item); });
    _tileGroup->addEventListener(widget::PaginatedTileGroup::PAGE_CHANGED,
                                 EventListener::member(this, &FriendSelector::onPageChanged));
    _previousButton = getLayoutItem<widget::ButtonBase>("previousButton");
    _nextButton = getLayoutItem<widget::ButtonBase>("nextButton");
    // Tells dispose that there are listeners to take off.
    _initialized = true;
    ScreenBase::init();
}

void FriendSelector::setup(std::vector<std::shared_ptr<FriendData>> friendList)
{
    if (!_tileGroup)
        return;
    _tileGroup->clear(false);
    _friendList = std::move(friendList);
    if (_showSearch) {
        _searchText = getLayoutItem<widget::TextInput>("searchText");
        if (!_searchText)
            throw platform::runtime::Error(MISSING_SEARCH_TEXT);
        // The wired flags keep a repeated setup from adding the same listener again.
        if (_searchText->textInput() && !_searchWired) {
            _searchText->textInput()->addEventListener(CHANGE, EventListener::member(this, &FriendSelector::onSearchChanged));
            _searchWired = true;
        }
    }
    if (_showCheckMax) {
        _selectMaxButton = getLayoutItem<widget::ToggleButton>("selectMaxButton");
        if (!_selectMaxButton)
            throw platform::runtime::Error(MISSING_SELECT_MAX);
        if (!_selectMaxWired) {
            _selectMaxButton->addEventListener(widget::ButtonBase::TRIGGERED,
                                               EventListener::member(this, &FriendSelector::onSelectMaxTriggered));
            _selectMaxWired = true;
        }
        // Only the button's state is set here. The friends are selected further down, once the
        // group has its items, because selectMax asks the group's filter about each of them.
        if (_doCheckMax)
            _selectMaxButton->toggle(true);
    }
    _numSelectedText = getLayoutItem<widget::TextField>("numSelectedText");
    if (_previousButton)
        _tileGroup->setPreviousButton(_previousButton);
    if (_nextButton)
        _tileGroup->setNextButton(_nextButton);

    std::vector<Value> items;
    items.reserve(_friendList.size());
    // Each item wraps the shared FriendData itself, so makeTile hands the tile the same object
    // whose flag is changed here.
    for (const auto& friendData : _friendList)
        items.emplace_back(friendData);
    _tileGroup->setItems(std::move(items));
    // With the button off or absent, the flags the friends arrived with are kept.
    if (_selectMaxButton && _selectMaxButton->isOn())
        selectMax();
    syncTiles();
    updatePageButtons();
    updateCountText();
}

// In list order, and including friends that the search or the paging hides.
std::vector<std::shared_ptr<FriendData>> FriendSelector::selectedFriends() const
{
    std::vector<std::shared_ptr<FriendData>> selected;
    for (const auto& friendData : _friendList)
        if (friendData->selected)
            selected.push_back(friendData);
    return selected;
}

// Passes only to the tile group; the friend list and its selection stay.
void FriendSelector::clear(bool dispose)
{
    if (_tileGroup)
        _tileGroup->clear(dispose);
}

// Called by the tile group for an item it needs a tile for. Throws when the configured layout
// builds anything other than a FriendSelectorItem. An item that is no object gives a tile without
// a friend, which taps and syncTiles pass over.
std::shared_ptr<DisplayObject> FriendSelector::makeTile(const Value& item)
{
    auto tile =
        std::dynamic_pointer_cast<FriendSelectorItem>(core::LayoutManager::instance().createLayout(_friendItemLayout));
    if (!tile)
        throw platform::runtime::Error("The layout '" + _friendItemLayout + "' does not build a FriendSelectorItem.");
    tile->addEventListener(widget::ButtonBase::TRIGGERED, EventListener::member(this, &FriendSelector::onTileTriggered));
    tile->setup(this, item.isObject() ? item.asObject<FriendData>() : nullptr);
    return tile;
}

int FriendSelector::numSelected() const
{
    return static_cast<int>(std::count_if(_friendList.begin(), _friendList.end(),
                                          [](const auto& friendData) { return friendData->selected; }));
}

void FriendSelector::onTileTriggered(Event& event)
{
    auto* tile = dynamic_cast<FriendSelectorItem*>(event.currentTarget());
    if (!tile || !tile->friendData())
        return;
    FriendData& friendData = *tile->friendData();
    // With a maximum of 3 and three friends selected, tapping a fourth fails this test (3 < 3), so
    // its flag stays false and MAX_SELECTED is dispatched. Tapping one of the three also goes to
    // the else branch, but it is simply deselected, without the event.
    if (!friendData.selected && numSelected() < _maxSelectable) {
        friendData.selected = true;
    } else {
        const bool refused = !friendData.selected;
        friendData.selected = false;
        if (refused)
            dispatchEventWith(MAX_SELECTED);
    }
    // Also after a refusal, so the tile shows the flag whatever state the tap left it in.
    syncTiles();
    updateCountText();
}

void FriendSelector::onSelectMaxTriggered(Event&)
{
    selectMax();
}

// Rewrites every flag from the button's state. When on, it takes the first friends in list order
// that pass the current filter: with a maximum of 2 and friends A, B, C, D of whom B does not
// match, A and C are selected and B and D cleared. When off, all are cleared.
void FriendSelector::selectMax()
{
    const bool on = _selectMaxButton && _selectMaxButton->isOn();
    int count = 0;
    for (const auto& friendData : _friendList) {
        if (on && count < _maxSelectable) {
            const bool matches = _tileGroup->doesMatchFilter(Value(friendData));
            friendData->selected = matches;
            if (matches)
                ++count;
        } else {
            friendData->selected = false;
        }
    }
    syncTiles();
    updateCountText();
}

void FriendSelector::onSearchChanged(Event&)
{
    if (!_searchText || !_tileGroup)
        return;
    const std::string text = _searchText->getText();
    // The field's text can be its translated prompt, which must not be searched for.
    const bool isPrompt = !_searchText->prompt().empty() && text == utils::Localization::translate(_searchText->prompt());
    if (!text.empty() && !isPrompt) {
        const std::string needle = lowerCase(text);
        std::vector<Value> filter;
        // Matches anywhere in the name, ignoring case: "AN" finds "Joanna".
        for (const auto& friendData : _friendList)
            if (lowerCase(friendData->name).find(needle) != std::string::npos)
                filter.emplace_back(friendData);
        _tileGroup->filterItems(std::move(filter));
    } else {
        // No filter at all, unlike the empty list passed above when nobody matches.
        _tileGroup->filterItems(std::nullopt);
    }
    if (_maxSelectable > 0) {
        int kept = 0;
        // Trims a selection above the maximum, keeping the earliest in the list: with a maximum of
        // 2 and three selected, the third is cleared. The counter rises only for selected friends,
        // because && stops at an unselected one.
        for (const auto& friendData : _friendList)
            if (friendData->selected && ++kept > _maxSelectable)
                friendData->selected = false;
    }
    syncTiles();
    // The filter can change the number of pages.
    updatePageButtons();
    updateCountText();
}

// The tiles of the newly shown page take their state from the flags.
void FriendSelector::onPageChanged(Event&)
{
    syncTiles();
}

void FriendSelector::syncTiles()
{
    if (!_tileGroup)
        return;
    for (const auto& item : _tileGroup->visibleItems())
        if (auto* tile = dynamic_cast<FriendSelectorItem*>(item.get()); tile && tile->friendData())
            tile->toggle(tile->friendData()->selected);
}

// Both buttons are hidden when there is one page or none, which a search can bring about.
void FriendSelector::updatePageButtons()
{
    const bool several = _tileGroup && _tileGroup->totalPages() > 1;
    for (const auto& button : {_previousButton, _nextButton})
        if (button)
            button->setVisible(several);
}

// The count covers the whole list, so selected friends hidden by the search are included.
void FriendSelector::updateCountText()
{
    if (_numSelectedText)
        _numSelectedText->setTextId(_numSelectedLocId,
                                    Value::map({{"selected", numSelected()}, {"max", _maxSelectable}}));
}

// The listeners come off first, while the widgets are still there, because the base disposes the
// widget tree. Clearing the flags makes a second call skip this part. With the tile group released
// at the end, a later setup returns at once.
void FriendSelector::dispose()
{
    if (_initialized) {
        if (_searchWired && _searchText && _searchText->textInput())
            _searchText->textInput()->removeEventListener(CHANGE,
                                                          EventListener::member(this, &FriendSelector::onSearchChanged));
        if (_selectMaxWired && _selectMaxButton)
            _selectMaxButton->removeEventListener(widget::ButtonBase::TRIGGERED,
                                                  EventListener::member(this, &FriendSelector::onSelectMaxTriggered));
        if (_tileGroup)
            _tileGroup->removeEventListener(widget::PaginatedTileGroup::PAGE_CHANGED,
                                            EventListener::member(this, &FriendSelector::onPageChanged));
        _searchWired = _selectMaxWired = _initialized = false;
    }
    _friendList.clear();
    ScreenBase::dispose();
    _tileGroup.reset();
    _selectMaxButton.reset();
    _numSelectedText.reset();
    _searchText.reset();
    _previousButton.reset();
    _nextButton.reset();
}

} // namespace tindrel::ui::social::friends
