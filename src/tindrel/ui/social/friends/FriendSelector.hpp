#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/ui/social/friends/FriendData.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/PaginatedTileGroup.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/ui/widget/TextInput.hpp"
#include "tindrel/ui/widget/ToggleButton.hpp"

namespace tindrel::ui::social::friends {

class FriendSelectorItem;

/// A screen on which the player picks up to "maxSelectable" friends, shown a page at a time
/// as toggle tiles, with an optional search field, an optional select-as-many-as-allowed
/// toggle and a count text. The owner hands the friends to setup and reads selectedFriends.
class FriendSelector : public screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.social.friends";
    /// Sent on the selector each time a selection is refused at the maximum.
    static inline const std::string MAX_SELECTED = "maxSelected";
    static inline const std::string MISSING_TILE_GROUP = "A PaginatedTileGroup with id: 'tileGroup' is required.";
    static inline const std::string MISSING_SEARCH_TEXT = "A TextInput with id: 'searchText' is required.";
    static inline const std::string MISSING_SELECT_MAX = "A ToggleButton with id: 'selectMaxButton' is required.";

    std::string qualifiedClassName() const override { return PACKAGE + "::FriendSelector"; }

    /// Wires the search field, the select-maximum toggle, the count text and the page buttons,
    /// then shows the friends. Throws runtime::Error MISSING_SEARCH_TEXT or MISSING_SELECT_MAX
    /// when a feature that is on lacks its child.
    void setup(std::vector<std::shared_ptr<FriendData>> friendList);
    std::vector<std::shared_ptr<FriendData>> selectedFriends() const;
    void clear(bool dispose = false);

    std::int32_t maxSelectable() const { return _maxSelectable; }
    const std::string& numSelectedLocId() const { return _numSelectedLocId; }
    const std::shared_ptr<widget::PaginatedTileGroup>& tileGroup() const { return _tileGroup; }

    void getRequiredProps(std::vector<std::string>& requiredProps) override;
    void setupFromLayout(const Value& itemDescriptor) override;
    /// Throws runtime::Error MISSING_TILE_GROUP without the tile group.
    void init() override;
    void dispose() override;

  protected:
    std::shared_ptr<platform::display::DisplayObject> makeTile(const platform::runtime::Value& item);
    void onTileTriggered(platform::display::Event& event);
    void onSelectMaxTriggered(platform::display::Event& event);
    void onSearchChanged(platform::display::Event& event);
    void onPageChanged(platform::display::Event& event);
    void selectMax();
    void syncTiles();
    void updatePageButtons();
    void updateCountText();
    int numSelected() const;

    std::vector<std::shared_ptr<FriendData>> _friendList;
    bool _showSearch = true;
    bool _showCheckMax = true;
    bool _doCheckMax = true;
    std::string _friendItemLayout;
    std::int32_t _maxSelectable = 0;
    std::string _numSelectedLocId = "FRIEND_SELECTOR_NUM_SELECTED";
    std::shared_ptr<widget::PaginatedTileGroup> _tileGroup;
    std::shared_ptr<widget::ToggleButton> _selectMaxButton;
    std::shared_ptr<widget::TextField> _numSelectedText;
    std::shared_ptr<widget::TextInput> _searchText;
    std::shared_ptr<widget::ButtonBase> _previousButton;
    std::shared_ptr<widget::ButtonBase> _nextButton;

  private:
    bool _initialized = false;
    bool _searchWired = false;
    bool _selectMaxWired = false;
};

} // namespace tindrel::ui::social::friends
