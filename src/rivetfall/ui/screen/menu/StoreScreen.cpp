/*
 * Runs the store from its layout to the award. Set-up goes through init, which sorts the items by
 * tab and finds the widgets; then one toggle is built per item and the purchase manager is asked
 * for the real-money products. _items and _entries run in parallel, so the selected tab and index
 * name both a toggle and its item. A press on the purchase button either awards the item at once
 * or starts a request whose result comes back as an event. Recovered purchases use the same
 * success and failure events, told apart by _recovering.
 */
#include "rivetfall/ui/screen/menu/StoreScreen.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/StoreItem.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/StoreAwards.hpp"
#include "rivetfall/ui/RivetfallDialogUtil.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/Listening.hpp"
#include "tindrel/purchases/PurchaseEvent.hpp"
#include "tindrel/purchases/PurchaseManager.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/ui/widget/ToggleButton.hpp"
#include "tindrel/ui/widget/ToggleContainer.hpp"
#include "tindrel/utils/Debugger.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::screen::menu {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using tindrel::core::ScreenManager;
using tindrel::extensions::purchases::ProductPtr;
using tindrel::purchases::PurchaseEvent;
using tindrel::purchases::PurchaseManager;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::TextField;
using tindrel::ui::widget::ToggleButton;
using tindrel::ui::widget::ToggleContainer;
using tindrel::utils::Debugger;
using tindrel::utils::Localization;

namespace {

const std::string POPUP = "popup.";

// Hands back a non-owning pointer, null when the entry has no such text, so callers test it before
// use.
TextField* textOf(const ToggleButton& entry, const std::string& id)
{
    return entry.getLayoutItem<TextField>(id).get();
}

std::string translated(const std::optional<std::string>& id)
{
    return id ? Localization::translate(*id) : std::string();
}

} // namespace

StoreScreen::StoreScreen() = default;

const std::vector<std::string>& StoreScreen::tabs()
{
    static const std::vector<std::string> all{STORE_TAB_LIVES, STORE_TAB_BOT_BUCKS, STORE_TAB_QBITS, STORE_TAB_KEYS};
    return all;
}

// Only the qbits tab needs a mapping, because its name and its layout id differ in the case of one
// letter; "tabKeys", for example, comes back unchanged.
std::string StoreScreen::toggleIdOf(const std::string& tab)
{
    return tab == STORE_TAB_QBITS ? std::string("tabQbits") : tab;
}

void StoreScreen::init()
{
    ScreenBase::init();
    // Every store item under its tab, in the order the static-data store holds them.
    if (const auto all = tindrel::data::StaticDataManager::instance().getAllAsArray<data::StoreItem>()) {
        for (const auto& item : *all) {
            const auto tab = item->tab();
            // Items that name another tab, or none, are left out here, so they get no entry and
            // itemOfProduct does not find them either.
            if (tab && std::find(tabs().begin(), tabs().end(), *tab) != tabs().end())
                _items[*tab].push_back(item);
        }
    }
    // Fails during set-up when a widget is missing, so later code can use these pointers without
    // null tests. For "backBtn" the path looked up, and quoted in the error, is "popup.backBtn".
    const auto required = [this]<typename T>(const std::string& path) {
        auto* found = getLayoutItem<T>(POPUP + path).get();
        if (!found)
            throw platform::runtime::Error(MISSING_ITEM + POPUP + path);
        return found;
    };
    // The widget type cannot be deduced from the path, so the lambda's call operator is named in
    // order to pass it.
    _tabContainer = required.operator()<ToggleContainer>("tabToggleContainer");
    _itemContainer = required.operator()<ToggleContainer>("itemToggleContainer");
    _backBtn = required.operator()<ButtonBase>("backBtn");
    _purchaseBtn = required.operator()<ButtonBase>("purchaseBtn");
    for (const auto& tab : tabs())
        _tabToggles[tab] = required.operator()<ToggleButton>("tabToggleContainer." + toggleIdOf(tab));
    _purchaseBtn->setEnabled(false);
    // Comes last because it dereferences the buttons and toggles found above.
    listen(true);
}

// One list serves both adding and removing, so the two stay in step. Removal builds the listeners
// afresh from the same object and methods, and the _listening test makes a repeated call do
// nothing.
void StoreScreen::listen(bool on)
{
    if (on == _listening)
        return;
    _listening = on;
    const auto apply = [on](platform::display::EventDispatcher& target, const std::string& type,
                            const EventListener& listener) {
        tindrel::events::setListening(target, type, listener, on);
    };
    apply(*_backBtn, ButtonBase::TRIGGERED, EventListener::member(this, &StoreScreen::onBackTriggered));
    apply(*_purchaseBtn, ButtonBase::TRIGGERED, EventListener::member(this, &StoreScreen::onPurchaseTriggered));
    for (const auto& [tab, toggle] : _tabToggles)
        apply(*toggle, ButtonBase::TRIGGERED, EventListener::member(this, &StoreScreen::onTabTriggered));
    // The manager is a shared instance that does not belong to this screen, and these listeners
    // are bound to this object, so they must come off before the screen goes.
    auto& manager = PurchaseManager::instance();
    apply(manager, PurchaseManager::PRODUCT_INFO_LOADED, EventListener::member(this, &StoreScreen::onProductsLoaded));
    apply(manager, PurchaseManager::PRODUCT_INFO_LOAD_FAILED,
          EventListener::member(this, &StoreScreen::onProductsLoadFailed));
    apply(manager, PurchaseManager::PURCHASE_SUCCESS, EventListener::member(this, &StoreScreen::onPurchaseSuccess));
    apply(manager, PurchaseManager::PURCHASE_PENDING, EventListener::member(this, &StoreScreen::onPurchasePending));
    apply(manager, PurchaseManager::PURCHASE_FAILED, EventListener::member(this, &StoreScreen::onPurchaseFailed));
}

void StoreScreen::setupFromLayout(const Value& itemDescriptor)
{
    if (const Value* gap = itemDescriptor.find(ITEM_Y_OFFSET); gap && gap->isNumber())
        _itemYOffset = gap->asNumber();
    // The base set-up runs init, which fills _items and finds the widgets, so the entries can only
    // be built after it.
    ScreenBase::setupFromLayout(itemDescriptor);

    std::vector<std::string> loadList;
    for (const auto& tab : tabs()) {
        double height = 0;
        auto& built = _entries[tab];
        const auto it = _items.find(tab);
        if (it == _items.end())
            continue;
        for (std::size_t index = 0; index < it->second.size(); ++index) {
            const auto& item = *it->second[index];
            auto entry = buildEntry(item);
            entry->setName(tab + std::to_string(index));
            entry->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &StoreScreen::onEntryTriggered));
            // Entries stack along y from 0: with heights of 100 and 80 and a gap of 10, the first
            // three sit at 0, 110 and 200.
            entry->setY(height);
            height += entry->height() + _itemYOffset;
            // A real-money entry stays disabled until its product arrives, and _waiting lets the
            // answer find it by product id. The search keeps a product from being requested twice
            // in one list.
            if (const auto product = item.productId()) {
                entry->setEnabled(false);
                if (std::find(loadList.begin(), loadList.end(), *product) == loadList.end())
                    loadList.push_back(*product);
                _waiting[*product] = entry.get();
            }
            built.push_back(std::move(entry));
        }
    }
    // Requested after the loop, so an answer delivered during the call already finds the entries
    // in _waiting.
    if (!loadList.empty())
        PurchaseManager::instance().loadProductInfo(loadList);
    showTab(STORE_TAB_LIVES);
}

// Builds the toggle from the item's own layout and fills in its texts, throwing when a part is
// missing. The result is in no container yet: setupFromLayout places it and showTab shows it.
std::shared_ptr<ToggleButton> StoreScreen::buildEntry(const data::StoreItem& item)
{
    const auto layout = item.storeButtonLayout().value_or("");
    auto entry = std::dynamic_pointer_cast<ToggleButton>(tindrel::core::LayoutManager::instance().createLayout(layout));
    if (!entry)
        throw platform::runtime::Error(NOT_AN_ENTRY + layout);
    auto* content = textOf(*entry, "content");
    auto* cost = textOf(*entry, "cost");
    auto sale = entry->getLayoutItem("saleIcon");
    auto* amount = textOf(*entry, "saleIcon.amount");
    if (!content || !cost || !sale || !amount)
        throw platform::runtime::Error(MISSING_ITEM + "content, cost or saleIcon.amount in " + layout);
    content->setText(translated(item.locId()));
    cost->setText(std::to_string(item.cost()));
    // Savings of 20 put 20 into the sale text; savings of 0 hide the icon together with its
    // amount.
    if (item.savings() > 0)
        amount->setTextId("BUY_LIVES_SAVINGS_AMOUNT", Value::map({{"amount", item.savings()}}));
    else
        sale->setVisible(false);
    // Without a current player nothing counts as affordable. An unaffordable entry keeps its cost
    // figure in the unavailable colour, while an affordable real-money one shows a loading text
    // until onProductsLoaded writes the price.
    const auto* player = data::player::PlayerInfo::current();
    if (!player || !data::player::StoreAwards::canAfford(item, *player)) {
        entry->setEnabled(false);
        cost->setColor(UNAVAILABLE_COST_COLOR);
        content->setColor(UNAVAILABLE_CONTENT_COLOR);
    } else if (item.productId()) {
        cost->setTextId("STORE_ITEM_LOADING");
    }
    return entry;
}

// Uses the colours buildEntry gives an unaffordable entry, but also replaces the cost text, which
// ends the loading message.
void StoreScreen::markUnavailable(ToggleButton& entry)
{
    if (auto* cost = textOf(entry, "cost")) {
        cost->setTextId("STORE_ITEM_UNAVAILABLE");
        cost->setColor(UNAVAILABLE_COST_COLOR);
    }
    if (auto* content = textOf(entry, "content"))
        content->setColor(UNAVAILABLE_CONTENT_COLOR);
    entry.setEnabled(false);
}

// Called once an answer has been matched or the load has failed, so whatever is left in _waiting
// got no product. Clearing the map makes a second call do nothing.
void StoreScreen::markAllWaitingUnavailable()
{
    for (const auto& [product, entry] : _waiting)
        markUnavailable(*entry);
    _waiting.clear();
}

void StoreScreen::openOnTab(const std::string& tab)
{
    auto store = tindrel::core::LayoutManager::instance().createScreen(LAYOUT);
    if (!store)
        return;
    // The tab is captured by value because the callback may run after this function has returned.
    // Set-up has chosen the lives tab by then, and showTab replaces that choice.
    tindrel::core::ScreenManager::instance().pushScreen(
        tindrel::core::ScreenManager::SCREEN_LAYER_DIALOG, store,
        [tab](const std::shared_ptr<tindrel::ui::screen::ScreenBase>& shown) {
            if (auto* opened = dynamic_cast<StoreScreen*>(shown.get()))
                opened->showTab(tab);
        });
}

void StoreScreen::showTab(const std::string& tab)
{
    // The selection is reset before the entries change, so the purchase button cannot act on an
    // index left from the previous tab.
    _purchaseBtn->setEnabled(false);
    _selectedTab = tab;
    _selectedIndex = -1;
    for (const auto& [name, toggle] : _tabToggles)
        toggle->toggle(name == tab);
    for (const auto& [name, entries] : _entries) {
        if (name == tab)
            continue;
        // Entries of the other tabs leave the container but stay owned by _entries, ready to be
        // added again on a later visit.
        for (const auto& entry : entries) {
            entry->toggle(false);
            if (entry->parent() == _itemContainer)
                _itemContainer->removeChild(entry.get(), false);
        }
    }
    if (const auto it = _entries.find(tab); it != _entries.end())
        for (const auto& entry : it->second) {
            // The parent test below keeps an entry from being added a second time when the tab
            // already shown is chosen again.
            entry->toggle(false);
            if (entry->parent() != _itemContainer)
                _itemContainer->addChild(entry);
        }
}

// The pointers are good until dispose empties _entries. An unknown tab, or one without items,
// gives an empty list.
std::vector<ToggleButton*> StoreScreen::entries(const std::string& tab) const
{
    std::vector<ToggleButton*> result;
    if (const auto it = _entries.find(tab); it != _entries.end())
        for (const auto& entry : it->second)
            result.push_back(entry.get());
    return result;
}

void StoreScreen::onTabTriggered(Event& event)
{
    for (const auto& [tab, toggle] : _tabToggles)
        if (event.currentTarget() == toggle)
            showTab(tab);
}

// Entry n was built from item n of the same tab, so the index found here also fits _items:
// pressing the third toggle stores 2, and a purchase then takes the third item.
void StoreScreen::onEntryTriggered(Event& event)
{
    const auto it = _entries.find(_selectedTab);
    if (it == _entries.end())
        return;
    for (std::size_t index = 0; index < it->second.size(); ++index)
        if (event.currentTarget() == it->second[index].get()) {
            _selectedIndex = static_cast<int>(index);
            _purchaseBtn->setEnabled(true);
        }
}

void StoreScreen::onBackTriggered(Event&)
{
    ScreenManager::instance().popScreen(ScreenManager::SCREEN_LAYER_DIALOG,
                                        std::dynamic_pointer_cast<ScreenBase>(self()));
}

// A game-currency item is finished here: it is awarded and the store closes. A real-money item
// needs the record onProductsLoaded stored, and the store stays open until the manager's event
// arrives.
void StoreScreen::onPurchaseTriggered(Event&)
{
    const auto it = _items.find(_selectedTab);
    if (it == _items.end() || _selectedIndex < 0 || _selectedIndex >= static_cast<int>(it->second.size()))
        return;
    const auto item = it->second[static_cast<std::size_t>(_selectedIndex)];
    const auto productId = item->productId();
    if (!productId) {
        award(item, "", nullptr, "");
        ScreenManager::instance().popScreen(ScreenManager::SCREEN_LAYER_DIALOG,
                                            std::dynamic_pointer_cast<ScreenBase>(self()));
        return;
    }
    const auto product = _products.find(*productId);
    if (product == _products.end())
        return;
    // The lock is taken before the request. Were it taken after, a result delivered inside the
    // call would find nothing to release and the lock would then stay on.
    takeTouchLock();
    PurchaseManager::instance().purchase(product->second, 1);
}

// Both ways of paying meet here. A null product means no payment is recorded, and empty strings
// become absent values, so a game-currency item is passed on without subsource, price or
// transaction id. With no current player nothing is handed out.
void StoreScreen::award(const std::shared_ptr<data::StoreItem>& item, const std::string& subsource,
                        const ProductPtr& product, const std::string& transactionId)
{
    auto* player = data::player::PlayerInfo::current();
    if (!player)
        return;
    std::optional<data::player::ProductInfo> paid;
    if (product)
        paid = data::player::ProductInfo{product->currencyCode().value_or(""), product->price()};
    data::player::StoreAwards::awardPurchase(
        item, *player, SOURCE, subsource.empty() ? std::nullopt : std::optional<std::string>(subsource), paid,
        transactionId.empty() ? std::nullopt : std::optional<std::string>(transactionId));
}

// Tabs are searched in the map's key order, not the display order, so "tabBotBucks" comes before
// "tabLives" and the first match wins. An item without a product id does not equal any string.
std::shared_ptr<data::StoreItem> StoreScreen::itemOfProduct(const std::string& productId) const
{
    for (const auto& [tab, items] : _items)
        for (const auto& item : items)
            if (item->productId() == productId)
                return item;
    return nullptr;
}

// Falls back to the product id, so a dialog still has something to name when no item sells that
// product.
std::string StoreScreen::itemName(const std::string& productId) const
{
    const auto item = itemOfProduct(productId);
    return item ? translated(item->locId()) : productId;
}

// The flag keeps the manager's enable and disable calls in pairs: a second take adds nothing, and
// releaseTouchLock does nothing unless this screen holds the lock. Result handlers can therefore
// release without asking.
void StoreScreen::takeTouchLock()
{
    if (_lockHeld)
        return;
    _lockHeld = true;
    ScreenManager::instance().enableTouchLock(true);
}

void StoreScreen::releaseTouchLock()
{
    if (!_lockHeld)
        return;
    _lockHeld = false;
    ScreenManager::instance().disableTouchLock();
}

// Works in stages: store the records, open the entries that waited for them, rebuild the recovery
// queue, then write off the rest. If p1 and p2 are waiting and only p1 arrives, p1 gets its price
// and is enabled, and p2 is marked unavailable.
void StoreScreen::onProductsLoaded(Event& event)
{
    const Value& records = event.data();
    std::vector<ProductPtr> arrived;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (const auto product = records.at(i).asObject<tindrel::extensions::purchases::IProductInfo>()) {
            _products[product->productId()] = product;
            arrived.push_back(product);
        }
    for (const auto& product : arrived) {
        const auto waiting = _waiting.find(product->productId());
        if (waiting == _waiting.end())
            continue;
        // The entry is read out before the erase, which invalidates the iterator.
        auto* entry = waiting->second;
        _waiting.erase(waiting);
        entry->setEnabled(true);
        if (auto* cost = textOf(*entry, "cost"))
            cost->setText(product->priceString());
    }
    // In the order the answer gives them.
    _unconsumed.clear();
    // The queue is rebuilt from this answer alone; what an earlier answer left in it is dropped,
    // not added to.
    for (const auto& product : arrived)
        if (product->unconsumed())
            _unconsumed.push_back(product);
    recoverNext();
    markAllWaitingUnavailable();
}

void StoreScreen::onProductsLoadFailed(Event&)
{
    markAllWaitingUnavailable();
}

void StoreScreen::onPurchaseSuccess(Event& event)
{
    auto* purchase = dynamic_cast<PurchaseEvent*>(&event);
    if (!purchase)
        return;
    const auto& product = purchase->productInfo();
    const std::string productId = product ? product->productId() : std::string();
    const auto item = itemOfProduct(productId);
    const auto loaded = _products.find(productId);
    // The record from the product list is preferred, and the one carried by the event serves when
    // none was loaded.
    const auto record = loaded != _products.end() ? loaded->second : product;
    if (_recovering) {
        // Closes the wait dialog and clears the flag before anything else, so the next recovery
        // started below begins from a fresh state.
        finishRecovery();
        if (item)
            award(item, RECOVERY_SUBSOURCE, record, purchase->transactionId().value_or(""));
        else
            Debugger::logWarning(this, "A recovered purchase names no store item: " + productId);
        RivetfallDialogUtil::oneButtonDialog("PURCHASE_AWARDED", Value::map({{"item", itemName(productId)}}), "OK", {},
                                             DIALOG_DELAY);
        recoverNext();
        return;
    }
    if (item)
        award(item, "", record, purchase->transactionId().value_or(""));
    else
        Debugger::logWarning(this, "A purchase names no store item, nothing awarded: " + productId);
    releaseTouchLock();
}

// Nothing is awarded while the purchase is still open. The lock goes so the player can carry on,
// and the dialog names the item.
void StoreScreen::onPurchasePending(Event& event)
{
    auto* purchase = dynamic_cast<PurchaseEvent*>(&event);
    const std::string productId =
        purchase && purchase->productInfo() ? purchase->productInfo()->productId() : std::string();
    releaseTouchLock();
    RivetfallDialogUtil::oneButtonDialog("PURCHASE_PENDING", Value::map({{"item", itemName(productId)}}), "OK", {},
                                         DIALOG_DELAY);
}

void StoreScreen::onPurchaseFailed(Event& event)
{
    auto* purchase = dynamic_cast<PurchaseEvent*>(&event);
    if (!purchase)
        return;
    const std::string productId = purchase->productInfo() ? purchase->productInfo()->productId() : std::string();
    // A consumption that failed: the wait goes, the purchase stays unconsumed for the next
    // opening, and the rest are still offered after the failure's message.
    const bool recovering = _recovering;
    // This clears _recovering, which is why the copy above is what decides the last step.
    if (recovering)
        finishRecovery();
    // A cancel, code 8030, skips only the dialog; the lock is still released and recovery still
    // moves on.
    if (purchase->errorCode() != USER_CANCELLED_PURCHASE_CODE)
        RivetfallDialogUtil::oneButtonDialog(
            "PURCHASE_FAILED", Value::map({{"item", itemName(productId)}, {"error", purchase->errorCode()}}), "OK", {},
            DIALOG_DELAY);
    releaseTouchLock();
    if (recovering)
        recoverNext();
}

// Takes one purchase off the queue per call. The success and failure handlers call it again after
// a recovery, so prompts follow one another instead of stacking up, and an empty queue ends the
// chain.
void StoreScreen::recoverNext()
{
    if (_unconsumed.empty())
        return;
    const auto product = _unconsumed.front();
    _unconsumed.pop_front();
    promptRecovery(product);
}

// The dialog may outlast the screen, so its OK first checks the weak token that dispose expires
// and touches this only if the token is still alive.
void StoreScreen::promptRecovery(const ProductPtr& product)
{
    const std::weak_ptr<bool> alive = _alive;
    RivetfallDialogUtil::oneButtonDialog(
        "UNCONSUMED_PURCHASE", Value::map({{"item", itemName(product->productId())}}), "OK",
        [this, alive, product] {
            if (!alive.expired())
                consumeRecovered(product);
        },
        DIALOG_DELAY);
}

void StoreScreen::consumeRecovered(const ProductPtr& product)
{
    _waitDialog = RivetfallDialogUtil::waitDialog();
    // Set before consume, so a result delivered inside that call is already read as a recovery.
    _recovering = true;
    PurchaseManager::instance().consume(product);
}

void StoreScreen::finishRecovery()
{
    _recovering = false;
    if (_waitDialog) {
        ScreenManager::instance().popScreen(ScreenManager::SCREEN_LAYER_DIALOG, _waitDialog);
        _waitDialog.reset();
    }
}

void StoreScreen::dispose()
{
    // Dropping the token first disarms a recovery prompt that is still open. The listeners go
    // next, while the buttons and toggles are still known; the test skips this when set-up failed
    // before listening began, as the button pointers may then be null.
    _alive.reset();
    if (_listening)
        listen(false);
    // Closing during a purchase must not leave the screen manager locked, since the result would
    // no longer reach this screen.
    releaseTouchLock();
    for (auto& [tab, entries] : _entries)
        for (auto& entry : entries) {
            entry->removeEventListener(ButtonBase::TRIGGERED,
                                       EventListener::member(this, &StoreScreen::onEntryTriggered));
            // Entries of tabs not on show have no parent, yet they are disposed here too because
            // the screen owns them.
            if (entry->parent())
                entry->parent()->removeChild(entry.get(), false);
            entry->dispose();
        }
    _entries.clear();
    _tabToggles.clear();
    _waiting.clear();
    _unconsumed.clear();
    _tabContainer = _itemContainer = nullptr;
    _backBtn = _purchaseBtn = nullptr;
    ScreenBase::dispose();
}

} // namespace rivetfall::ui::screen::menu
