/*
 * Lays out cards for one attach point in a scrolling container and lets the arrows step through
 * the unlocked points. Showing a point stores it and calls refreshData, which gathers records,
 * clears the old cards and places new ones. Derived panels supply the records and cards through
 * virtual methods; the defaults here give an empty list. Sales and purchases heard on the global
 * bus rebuild the list at once while the panel is active and otherwise set _refreshNeeded. init
 * must come first, as it finds the children and starts the listening.
 */
#include "rivetfall/ui/widget/BotLabItemPanel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/widget/Pictures.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/events/Listening.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/ScrollingContainer.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::widget {

using data::player::PlayerInfo;
using data::player::RobotInfo;
using events::RivetfallEvents;
using platform::display::EventListener;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::ScrollingContainer;
using tindrel::ui::widget::TextField;

namespace {
const std::string OWNER = "BotLabItemPanel";
// Given to scrollTo as the horizontal target when just the vertical position matters; NaN cannot
// be confused with a real position such as 0.
constexpr double NO_MOVE = std::numeric_limits<double>::quiet_NaN();
} // namespace

// Listening starts last, so a missing required child throws before the bus knows this panel.
void BotLabItemPanel::init()
{
    SpriteBase::init();
    _title = requiredChild<TextField>(*this, "title", OWNER);
    _scrollLeft = requiredChild<ButtonBase>(*this, "scrollLeft", OWNER);
    _scrollRight = requiredChild<ButtonBase>(*this, "scrollRight", OWNER);
    _container = requiredChild<ScrollingContainer>(*this, "inventoryContainer", OWNER);
    _triggerIcon = getLayoutItem<tindrel::ui::SpriteBase>("triggerIcon");
    _scrollLeft->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &BotLabItemPanel::onScrollLeft));
    _scrollRight->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &BotLabItemPanel::onScrollRight));
    listen(true);
}

// The arrows are tested because init may have thrown before finding them.
void BotLabItemPanel::dispose()
{
    listen(false);
    if (_scrollLeft)
        _scrollLeft->removeEventListener(ButtonBase::TRIGGERED,
                                         EventListener::member(this, &BotLabItemPanel::onScrollLeft));
    if (_scrollRight)
        _scrollRight->removeEventListener(ButtonBase::TRIGGERED,
                                          EventListener::member(this, &BotLabItemPanel::onScrollRight));
    _displayItems.clear();
    _title.reset();
    _triggerIcon.reset();
    _scrollLeft.reset();
    _scrollRight.reset();
    _container.reset();
    SpriteBase::dispose();
}

void BotLabItemPanel::listen(bool on)
{
    if (_listening == on)
        return;
    _listening = on;
    auto& bus = tindrel::events::GlobalEventBus::instance();
    const auto listener = EventListener::member(this, &BotLabItemPanel::onEquipmentListChanged);
    tindrel::events::setListening(bus, RivetfallEvents::ITEM_SOLD, listener, on);
    tindrel::events::setListening(bus, RivetfallEvents::ITEM_PURCHASED, listener, on);
}

// Does not rebuild by itself: a refresh left pending while inactive waits for the next call that
// shows a point.
void BotLabItemPanel::activate()
{
    _active = true;
    setVisible(true);
}

void BotLabItemPanel::deactivate()
{
    _active = false;
    setVisible(false);
}

void BotLabItemPanel::showAttachmentPoint(const std::optional<std::string>& point)
{
    showPointAsBase(point);
}

// _currentPoint has to be set before refreshData, because derived panels read it to choose their
// records.
void BotLabItemPanel::showPointAsBase(const std::optional<std::string>& point)
{
    if (_container)
        _container->scrollTo(NO_MOVE, 0, false);
    if (point) {
        _currentPoint = *point;
        const auto name = RobotInfo::getNameForAttachmentPoint(*point);
        const auto picture = RobotInfo::getTriggerImageForAttachmentPoint(*point);
        if (_title) {
            if (name)
                _title->setTextId(*name);
            else
                _title->setText("");
        }
        if (_triggerIcon) {
            if (picture)
                showPicture(*_triggerIcon, *picture);
            _triggerIcon->setVisible(picture.has_value());
        }
    } else {
        _currentPoint = BLANK;
    }
    refreshData();
}

// The point is shown first, since that may rebuild the list and the card must be looked up among
// the new ones. Without a record or a matching card, the panel just shows the point.
void BotLabItemPanel::showEquipment(const Record& record, const std::optional<std::string>& point, bool highlight)
{
    showAttachmentPoint(point);
    const Card card = record ? findDisplayItem(record) : nullptr;
    if (!card || !_container)
        return;
    // The content moves against the card's position: a card at y 300 gives SCROLL_OFFSET - 300, a
    // card at y 0 gives SCROLL_OFFSET.
    _container->scrollTo(NO_MOVE, SCROLL_OFFSET - card->y(), true);
    if (highlight)
        highlightItemDisplay(*card);
}

// Clearing must come before setupDisplay, which appends to _displayItems. Each rebuild also
// settles a pending refresh, so the flag is dropped here and not by the callers.
void BotLabItemPanel::refreshData()
{
    const auto list = getDisplayData();
    clearDisplay();
    setupDisplay(list);
    _refreshNeeded = false;
}

void BotLabItemPanel::enableScrolling(bool enabled)
{
    for (const auto& arrow : {_scrollLeft, _scrollRight}) {
        if (!arrow)
            continue;
        arrow->setEnabled(enabled);
        arrow->setVisible(enabled);
    }
}

// Matches by identity and returns the first hit, or null.
BotLabItemPanel::Card BotLabItemPanel::getDisplayItem(const Record& record) const
{
    for (const auto& [shown, card] : _displayItems)
        if (shown == record)
            return card;
    return nullptr;
}

// Keeps the order of RobotInfo::ATTACHMENT_POINTS, which is therefore the order the arrows step
// in. Empty without a player.
std::vector<std::string> BotLabItemPanel::getAvailableAttachmentPoints() const
{
    std::vector<std::string> points;
    const auto* player = PlayerInfo::current();
    if (!player)
        return points;
    for (const auto& point : RobotInfo::ATTACHMENT_POINTS)
        if (player->getAttachPointStatus(point) == PlayerInfo::ATTACH_POINT_UNLOCKED)
            points.push_back(point);
    return points;
}

std::vector<BotLabItemPanel::Record> BotLabItemPanel::getDisplayData()
{
    return {};
}

void BotLabItemPanel::clearDisplay()
{
    // The cards go with the list; disposing them ends their listening.
    if (_container)
        _container->clear(true);
    _displayItems.clear();
}

// Places cards left to right and wraps into rows. openRowHeight has a value exactly while the
// current row holds a card; it is the height of the card placed last, and the next row starts
// below that height plus LIST_SPACIING.
void BotLabItemPanel::setupDisplay(const std::vector<Record>& list)
{
    if (!_container)
        return;
    const double width = _container->width();
    double x = 0;
    double y = 0;
    std::optional<double> openRowHeight;
    for (const auto& record : list) {
        Card card = createDisplayItem(record);
        if (!card)
            continue;
        const double cardWidth = card->width();
        const double cardHeight = card->height();
        // A card that would just touch the right edge wraps too: at width 300, cards 100 wide and
        // 80 high sit at x 0 and 100, and the third goes to x 0, y 80 + LIST_SPACIING. Testing
        // openRowHeight first keeps a card wider than the container from leaving an empty row
        // above it.
        if (openRowHeight && x + cardWidth >= width) {
            x = 0;
            y += *openRowHeight + LIST_SPACIING;
            openRowHeight.reset();
        }
        card->setX(x);
        card->setY(y);
        _displayItems.emplace_back(record, card);
        x += cardWidth;
        if (x >= width) {
            // A card that reaches the edge here is the first of its row (a later one would
            // have started a new row above): the next row starts right below, without the gap.
            x = 0;
            y += cardHeight;
            openRowHeight.reset();
        } else {
            openRowHeight = cardHeight;
        }
        _container->addChild(card);
    }
    _container->invalidate();
}

BotLabItemPanel::Card BotLabItemPanel::createDisplayItem(const Record&)
{
    return nullptr;
}

BotLabItemPanel::Card BotLabItemPanel::findDisplayItem(const Record& record) const
{
    return getDisplayItem(record);
}

void BotLabItemPanel::highlightItemDisplay(tindrel::ui::SpriteBase&)
{
}

// For an active panel this disposes the cards, possibly including the one whose sale is being
// announced; BotLabInventoryItem's dialog holds that card until its sell has returned.
void BotLabItemPanel::onEquipmentListChanged(platform::display::Event&)
{
    if (_active)
        refreshData();
    else
        _refreshNeeded = true;
}

void BotLabItemPanel::onScrollLeft(platform::display::Event&)
{
    step(-1);
}

void BotLabItemPanel::onScrollRight(platform::display::Event&)
{
    step(1);
}

// Does nothing when the current point is not among the unlocked ones, as with BLANK. That return
// also covers an empty list, so count is never 0 in the modulo.
void BotLabItemPanel::step(int direction)
{
    const auto points = getAvailableAttachmentPoints();
    const auto current = std::find(points.begin(), points.end(), _currentPoint.value_or(BLANK));
    if (current == points.end())
        return;
    const auto count = static_cast<std::ptrdiff_t>(points.size());
    // Adding count keeps the left operand from going negative, where % would give a negative
    // index. With 4 points, left from 0 gives (0 - 1 + 4) % 4 = 3, and right from 3 gives 8 % 4 =
    // 0.
    const auto index = ((current - points.begin()) + direction + count) % count;
    const std::string next = points[static_cast<std::size_t>(index)];
    showAttachmentPoint(next);
    // Sent after the panel has switched, so listeners find it at the new point.
    dispatchEventWith(ATTACHMENT_POINT_SELECTED, false, Value(next));
}

} // namespace rivetfall::ui::widget
