#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Event.hpp"
#include "tindrel/extensions/purchases/IProductInfo.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace tindrel::ui::dialog {
class DialogBase;
}
namespace tindrel::ui::widget {
class ButtonBase;
class ToggleButton;
class ToggleContainer;
} // namespace tindrel::ui::widget
namespace rivetfall::data {
class StoreItem;
}

namespace rivetfall::ui::screen::menu {

/// The store dialog: four tabs (lives, bot bucks, qbits, keys) listing the store items of the
/// game's data, each bought with a game currency at once or with real money through the purchase
/// manager. Opened on the dialog layer by whoever needs it, which then picks the tab with
/// showTab in the push's screen-available callback. While a real-money purchase is under way the
/// screen manager's touch lock is held; every result (success, failure, cancel, pending) releases
/// it. Each time products arrive, purchases that were paid for and never handed out are offered
/// one by one and handed out on the player's OK.
///
/// Layout: "popup" holding "tabToggleContainer" (the four tab toggles "tabLives", "tabBotBucks",
/// "tabQbits", "tabKeys"), "backBtn", "purchaseBtn" and "itemToggleContainer"; the key
/// "itemYOffset" is the gap between entries. Each item's "storeButtonLayout" is a toggle holding
/// the texts "content" and "cost" and the sprite "saleIcon" with the text "amount". The entries
/// belong to the screen (shown or not) and are disposed with it.
class StoreScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.menu";
    static inline const std::string STORE_TAB_LIVES = "tabLives";
    static inline const std::string STORE_TAB_BOT_BUCKS = "tabBotBucks";
    static inline const std::string STORE_TAB_QBITS = "tabQBits";
    static inline const std::string STORE_TAB_KEYS = "tabKeys";
    static inline const std::string SOURCE = "storeScreen";
    static inline const std::string RECOVERY_SUBSOURCE = "recovery";
    static inline const std::string ITEM_Y_OFFSET = "itemYOffset";
    /// The code of a purchase the player cancelled: the only failure the store shows nothing for.
    static constexpr std::int32_t USER_CANCELLED_PURCHASE_CODE = 8030;
    static constexpr std::uint32_t UNAVAILABLE_COST_COLOR = 0xFF9E0000;
    static constexpr std::uint32_t UNAVAILABLE_CONTENT_COLOR = 0xFFBAB6B8;
    static constexpr double DIALOG_DELAY = 1.5;
    static inline const std::string MISSING_ITEM = "The store screen's layout has no item ";
    static inline const std::string NOT_AN_ENTRY = "The store entry layout does not build a toggle button: ";

    StoreScreen();
    std::string qualifiedClassName() const override { return PACKAGE + "::StoreScreen"; }

    /// The layout of the store.
    static inline const std::string LAYOUT = "storeScreen";
    /// Pushes a new store onto the dialog layer, showing that tab once it is there (at once when
    /// its layout is preloaded, after loading otherwise).
    static void openOnTab(const std::string& tab);

    /// The four tabs in the order they are built and shown.
    static const std::vector<std::string>& tabs();
    /// The layout id of a tab's toggle ("tabQbits" for "tabQBits").
    static std::string toggleIdOf(const std::string& tab);

    /// Reads "itemYOffset", runs the base set-up (and init), builds every tab's entries, asks for
    /// the real-money products and shows "tabLives". Throws MISSING_ITEM and the path when a
    /// required item is missing.
    void setupFromLayout(const Value& itemDescriptor) override;
    void init() override;
    void dispose() override;

    /// Shows that tab: its toggle alone on, its entries in the item container, nothing selected.
    /// A name that is no tab shows none.
    void showTab(const std::string& tab);

    const std::string& selectedTab() const { return _selectedTab; }
    int selectedIndex() const { return _selectedIndex; }
    /// The entries built for a tab, in order.
    std::vector<tindrel::ui::widget::ToggleButton*> entries(const std::string& tab) const;
    bool touchLockHeld() const { return _lockHeld; }

  private:
    std::shared_ptr<tindrel::ui::widget::ToggleButton> buildEntry(const data::StoreItem& item);
    void markUnavailable(tindrel::ui::widget::ToggleButton& entry);
    void markAllWaitingUnavailable();
    std::shared_ptr<data::StoreItem> itemOfProduct(const std::string& productId) const;
    std::string itemName(const std::string& productId) const;
    void award(const std::shared_ptr<data::StoreItem>& item, const std::string& subsource,
               const tindrel::extensions::purchases::ProductPtr& product, const std::string& transactionId);
    void takeTouchLock();
    void releaseTouchLock();
    void listen(bool on);

    void onTabTriggered(platform::display::Event& event);
    void onEntryTriggered(platform::display::Event& event);
    void onBackTriggered(platform::display::Event& event);
    void onPurchaseTriggered(platform::display::Event& event);
    void onProductsLoaded(platform::display::Event& event);
    void onProductsLoadFailed(platform::display::Event& event);
    void onPurchaseSuccess(platform::display::Event& event);
    void onPurchasePending(platform::display::Event& event);
    void onPurchaseFailed(platform::display::Event& event);

    void recoverNext();
    void promptRecovery(const tindrel::extensions::purchases::ProductPtr& product);
    void consumeRecovered(const tindrel::extensions::purchases::ProductPtr& product);
    void finishRecovery();

    std::map<std::string, std::vector<std::shared_ptr<data::StoreItem>>> _items;
    std::map<std::string, std::vector<std::shared_ptr<tindrel::ui::widget::ToggleButton>>> _entries;
    std::map<std::string, tindrel::ui::widget::ToggleButton*> _tabToggles;
    tindrel::ui::widget::ToggleContainer* _tabContainer = nullptr;
    tindrel::ui::widget::ToggleContainer* _itemContainer = nullptr;
    tindrel::ui::widget::ButtonBase* _backBtn = nullptr;
    tindrel::ui::widget::ButtonBase* _purchaseBtn = nullptr;
    std::string _selectedTab;
    int _selectedIndex = -1;
    double _itemYOffset = 0;
    std::map<std::string, tindrel::ui::widget::ToggleButton*> _waiting;
    std::map<std::string, tindrel::extensions::purchases::ProductPtr> _products;
    std::deque<tindrel::extensions::purchases::ProductPtr> _unconsumed;
    /// While set, a purchase success is the consumption of a recovered purchase.
    bool _recovering = false;
    std::shared_ptr<tindrel::ui::dialog::DialogBase> _waitDialog;
    bool _lockHeld = false;
    bool _listening = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace rivetfall::ui::screen::menu
