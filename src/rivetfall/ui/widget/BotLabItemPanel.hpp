#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {
class ButtonBase;
class ScrollingContainer;
class TextField;
} // namespace tindrel::ui::widget

namespace rivetfall::ui::widget {

/// The common ground of the Bot Lab's equipment tabs: the attach point shown (its name as the
/// title and its trigger picture), arrows that step through the attach points, and a scrolling
/// grid of cards, one per record of the list. What the list holds and how a card looks belong
/// to the subclasses, which replace the hooks below; the base lays the cards out left to right
/// in rows (LIST_SPACIING between rows), scrolls a shown card to SCROLL_OFFSET below the top,
/// and rebuilds the list after a sale or a purchase: at once while it is the shown panel,
/// otherwise the next time it is asked to show a point.
///
/// Layout: "title" (text), "scrollLeft", "scrollRight" (buttons) and "inventoryContainer" (a
/// scrolling container holding the cards), required; "triggerIcon" (picture), optional.
/// Listens for "ITEM_SOLD" and "ITEM_PURCHASED" from init to dispose.
class BotLabItemPanel : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    /// Dispatched on the panel itself (not bubbling), with the attach point as data, when an
    /// arrow changed the point.
    static inline const std::string ATTACHMENT_POINT_SELECTED = "ATTACHMENT_POINT_SELECTED";
    static inline const std::string BLANK = "blank";
    static constexpr double LIST_SPACIING = 5;
    static constexpr double SCROLL_OFFSET = 130;

    /// A record of the list: an owned piece in the equip tab, an equipment kind in the shop.
    using Record = std::shared_ptr<platform::runtime::Object>;
    using Card = std::shared_ptr<tindrel::ui::SpriteBase>;

    std::string qualifiedClassName() const override { return PACKAGE + "::BotLabItemPanel"; }

    /// Throws Error "Missing layout item [...]" when a required item is missing.
    void init() override;
    void dispose() override;

    /// Marks the panel as the shown one and shows it; the list is not rebuilt.
    virtual void activate();
    /// Marks the panel as hidden and hides it; the list is not rebuilt.
    virtual void deactivate();
    bool active() const { return _active; }

    /// Scrolls to the top at once, takes the point (none: "blank"), shows its name and trigger
    /// picture (both empty for "blank") and rebuilds the list.
    virtual void showAttachmentPoint(const std::optional<std::string>& point);
    /// Shows the point, then scrolls the card of that record into view and, with highlight,
    /// highlights it. Without such a card the list stays at its top.
    virtual void showEquipment(const Record& record, const std::optional<std::string>& point, bool highlight);
    /// Rebuilds the list from getDisplayData.
    void refreshData();
    /// Both arrows enabled and visible, or neither.
    void enableScrolling(bool enabled);

    /// None until the first point is shown.
    const std::optional<std::string>& currentPoint() const { return _currentPoint; }
    bool refreshNeeded() const { return _refreshNeeded; }
    /// The card built for the record in the last rebuild, or null.
    Card getDisplayItem(const Record& record) const;
    /// Every record of the last rebuild with its card, in list order.
    const std::vector<std::pair<Record, Card>>& displayItems() const { return _displayItems; }

  protected:
    /// The points the arrows step through: by default the player's unlocked attach points in
    /// their fixed order.
    virtual std::vector<std::string> getAvailableAttachmentPoints() const;
    /// The records to list; by default none.
    virtual std::vector<Record> getDisplayData();
    /// Removes and disposes every card and forgets them.
    virtual void clearDisplay();
    /// Places a card per record (records without one are skipped) in rows across the container.
    virtual void setupDisplay(const std::vector<Record>& list);
    /// The card for one record, or null to skip it; by default null.
    virtual Card createDisplayItem(const Record& record);
    /// The card that showEquipment brings into view for the record: by default its own card.
    virtual Card findDisplayItem(const Record& record) const;
    /// By default nothing.
    virtual void highlightItemDisplay(tindrel::ui::SpriteBase& card);
    /// A sale or a purchase: rebuilds at once while active, else marks the list for a rebuild.
    virtual void onEquipmentListChanged(platform::display::Event& event);

    /// Shows a point as the base does, without any subclass's additions.
    void showPointAsBase(const std::optional<std::string>& point);
    void setRefreshNeeded(bool value) { _refreshNeeded = value; }

    tindrel::ui::widget::TextField& title() const { return *_title; }
    /// Null when the layout has none.
    const std::shared_ptr<tindrel::ui::SpriteBase>& triggerIcon() const { return _triggerIcon; }
    tindrel::ui::widget::ScrollingContainer& container() const { return *_container; }

  private:
    void onScrollLeft(platform::display::Event& event);
    void onScrollRight(platform::display::Event& event);
    void step(int direction);
    void listen(bool on);

    bool _active = false;
    bool _refreshNeeded = false;
    bool _listening = false;
    std::optional<std::string> _currentPoint;
    std::vector<std::pair<Record, Card>> _displayItems;
    std::shared_ptr<tindrel::ui::widget::TextField> _title;
    std::shared_ptr<tindrel::ui::SpriteBase> _triggerIcon;
    std::shared_ptr<tindrel::ui::widget::ButtonBase> _scrollLeft;
    std::shared_ptr<tindrel::ui::widget::ButtonBase> _scrollRight;
    std::shared_ptr<tindrel::ui::widget::ScrollingContainer> _container;
};

} // namespace rivetfall::ui::widget
