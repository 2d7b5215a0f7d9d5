/*
 * Shows a modal question with a title, a message and a row of buttons, each running its choice's
 * function. The constructor measures the texts first, because the box height and every position
 * follow from them, then draws, adds the buttons and blocks the overlay's touches. A click goes
 * through onButtonClick(), which closes the dialog and then calls the chosen function. `_buttons`
 * and `_choices` run in parallel, so an index in one is valid in the other.
 */
#include "tindrel/ui/native/NativeChoiceDialog.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Event.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/display/NativeTextFormat.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"

namespace tindrel::ui::native {

using platform::display::EventListener;
using platform::display::NativeDisplayObject;
using platform::display::NativeSprite;
using platform::display::NativeTextField;
using platform::display::NativeTextFormat;
using platform::display::TextAlign;

namespace {

// The game's palette: night panels with a light border, ink outlines, a green primary button
// and grey secondary ones.
constexpr std::uint32_t INK = 0x1E2230;
constexpr std::uint32_t NIGHT = 0x2B3145;
constexpr std::uint32_t LIGHT = 0xF2F4F8;
constexpr std::uint32_t PRIMARY = 0x3FB950;
constexpr std::uint32_t PRIMARY_SHADE = 0x2A8A3A;
constexpr std::uint32_t SECONDARY = 0x5B6478;
constexpr std::uint32_t SECONDARY_SHADE = 0x434A5A;
constexpr double OUTLINE = 3;
// How far the shade shows below a button's face; the box height and the row position both allow
// for it.
constexpr double SHADOW = 4;
constexpr double CORNER = 24;
const std::string FONT = "DejaVu Sans";

// Makes a wrapped text field just high enough for its text. The width has to be final here, since
// it decides the line breaks and so the height; callers place the field by its fieldHeight().
std::shared_ptr<NativeTextField> textField(double size, bool bold, TextAlign align, double width,
                                           const std::string& text)
{
    auto field = std::make_shared<NativeTextField>();
    NativeTextFormat format;
    format.font = FONT;
    format.size = size;
    format.color = LIGHT;
    format.bold = bold;
    format.align = align;
    field->setDefaultTextFormat(format);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setMouseEnabled(false);
    // 400 is only a working height until the text has been measured.
    field->setFieldSize(width, 400);
    field->setText(text);
    field->setFieldSize(width, std::ceil(field->textHeight()) + 4);
    return field;
}

/// A rounded box with an ink outline of `OUTLINE` around it, drawn at (x, y).
void outlinedBox(platform::display::NativeGraphics& g, double x, double y, double w, double h, double corner,
                 std::uint32_t fill, double alpha = 1)
{
    g.beginFill(INK, alpha);
    // The outline is a larger box painted behind the fill, not a stroke, so it reaches OUTLINE
    // beyond the given rectangle on each side.
    g.drawRoundRect(x - OUTLINE, y - OUTLINE, w + 2 * OUTLINE, h + 2 * OUTLINE, corner + 2 * OUTLINE);
    g.endFill();
    g.beginFill(fill, alpha);
    g.drawRoundRect(x, y, w, h, corner);
    g.endFill();
}

} // namespace

NativeChoiceDialog::NativeChoiceDialog(const std::string& title, const std::string& message,
                                       std::vector<Choice> choices, platform::display::NativeOverlay* overlay)
    : _choices(std::move(choices))
{
    const auto* properties = Engine::properties();
    // Without engine properties the dialog lays itself out for a stage of 1280 by 800.
    const double stageWidth = properties ? properties->stageWidth() : 1280;
    const double stageHeight = properties ? properties->stageHeight() : 800;
    const double textWidth = BOX_WIDTH - 2 * MARGIN;

    _title = textField(32, true, TextAlign::Center, textWidth, title);
    _message = textField(18, false, TextAlign::Center, textWidth, message);
    // With no choices the button row takes no space, and the box ends one margin below the
    // message.
    const double buttonsHeight = _choices.empty() ? 0 : BUTTON_HEIGHT + SHADOW + MARGIN;
    const double boxHeight = MARGIN + _title->fieldHeight() + 16 + _message->fieldHeight() + MARGIN + buttonsHeight;
    const double boxX = std::floor((stageWidth - BOX_WIDTH) / 2);
    const double boxY = std::floor((stageHeight - boxHeight) / 2);

    // The whole design stage is dimmed, and the box stands on it with a light border.
    graphics().beginFill(0x000000, 0.55);
    graphics().drawRect(0, 0, stageWidth, stageHeight);
    graphics().endFill();
    graphics().beginFill(LIGHT, 0.9);
    // The border is made like the button outline: a box larger by OUTLINE on each side, mostly
    // covered by the opaque panel drawn next.
    graphics().drawRoundRect(boxX - OUTLINE, boxY - OUTLINE, BOX_WIDTH + 2 * OUTLINE, boxHeight + 2 * OUTLINE,
                             CORNER + 2 * OUTLINE);
    graphics().endFill();
    graphics().beginFill(NIGHT, 1);
    graphics().drawRoundRect(boxX, boxY, BOX_WIDTH, boxHeight, CORNER);
    graphics().endFill();

    _title->setX(boxX + MARGIN);
    _title->setY(boxY + MARGIN);
    addChild(_title);
    _message->setX(boxX + MARGIN);
    _message->setY(_title->y() + _title->fieldHeight() + 16);
    addChild(_message);

    const double count = static_cast<double>(_choices.size());
    // Three buttons need two gaps; the max keeps an empty list from counting -1 gaps.
    const double rowWidth = count * BUTTON_WIDTH + std::max(0.0, count - 1) * BUTTON_GAP;
    const double rowX = boxX + std::floor((BOX_WIDTH - rowWidth) / 2);
    // Measured up from the bottom edge, in step with boxHeight: one margin, the shade, then the
    // button. Changing one of the two formulas means changing the other.
    const double rowY = boxY + boxHeight - MARGIN - SHADOW - BUTTON_HEIGHT;
    for (std::size_t i = 0; i < _choices.size(); ++i) {
        auto button = std::make_shared<NativeSprite>();
        // The first choice gets the primary colours, so the order of the choices decides which one
        // stands out.
        const bool primary = i == 0;
        auto& g = button->graphics();
        // The bottom shadow, then the face with its outline.
        g.beginFill(primary ? PRIMARY_SHADE : SECONDARY_SHADE, 1);
        g.drawRoundRect(0, SHADOW, BUTTON_WIDTH, BUTTON_HEIGHT, 16);
        g.endFill();
        outlinedBox(g, 0, 0, BUTTON_WIDTH, BUTTON_HEIGHT, 16, primary ? PRIMARY : SECONDARY);
        // The label is as wide as the button and centres its own text, so only its height needs
        // placing.
        auto label = textField(24, true, TextAlign::Center, BUTTON_WIDTH, _choices[i].label);
        label->setY(std::floor((BUTTON_HEIGHT - label->fieldHeight()) / 2));
        button->addChild(label);
        button->setX(rowX + static_cast<double>(i) * (BUTTON_WIDTH + BUTTON_GAP));
        button->setY(rowY);
        // All buttons share one handler, which tells them apart by the event's current target.
        button->addEventListener(NativeDisplayObject::CLICK,
                                 EventListener::member(this, &NativeChoiceDialog::onButtonClick));
        addChild(button);
        // Pushed in the order of `_choices`; onButtonClick() relies on the matching index.
        _buttons.push_back(std::move(button));
    }

    if (!overlay)
        if (auto* framework = platform::display::Framework::current())
            overlay = &framework->nativeOverlay();
    // Set even when there is no overlay, because it also marks the dialog as open: onButtonClick()
    // ignores clicks without it.
    _blocking = true;
    if (overlay) {
        // The weak pointer tells whether the overlay still exists, and the plain pointer beside it
        // is the one used for the call.
        _overlay = overlay->weak_from_this();
        _overlayNode = overlay;
        overlay->setBlocksTouches(true);
    }
}

NativeChoiceDialog::~NativeChoiceDialog() { unblock(); }

// Lifts the block at most once. Comparing owners with an empty weak pointer tells "never shared"
// from "shared but gone", which expired() alone reports alike; only in the second case must the
// overlay be left untouched.
void NativeChoiceDialog::unblock()
{
    // An overlay that is not shared cannot be watched: it is taken to outlive the dialog.
    const bool watched = _overlay.owner_before(std::weak_ptr<platform::runtime::Object>{}) ||
                         std::weak_ptr<platform::runtime::Object>{}.owner_before(_overlay);
    if (_blocking && _overlayNode && (!watched || !_overlay.expired()))
        _overlayNode->setBlocksTouches(false);
    _blocking = false;
}

// The button's face in the coordinates of the dialog's parent, without outline or shade, and
// assuming the dialog is not scaled. An index past the end gives a default rectangle.
platform::display::Rectangle NativeChoiceDialog::buttonBounds(std::size_t index) const
{
    if (index >= _buttons.size())
        return {};
    const auto& button = *_buttons[index];
    return {x() + button.x(), y() + button.y(), BUTTON_WIDTH, BUTTON_HEIGHT};
}

void NativeChoiceDialog::close()
{
    for (const auto& button : _buttons)
        button->removeEventListener(NativeDisplayObject::CLICK,
                                    EventListener::member(this, &NativeChoiceDialog::onButtonClick));
    removeFromParent();
    unblock();
}

void NativeChoiceDialog::onButtonClick(platform::display::Event& event)
{
    const auto found = std::find_if(_buttons.begin(), _buttons.end(),
                                    [&event](const auto& b) { return b.get() == event.currentTarget(); });
    // Once the dialog is closed `_blocking` is false, so a further click can't run a choice a
    // second time.
    if (found == _buttons.end() || !_blocking)
        return;
    // A copy: the function may drop the dialog.
    const auto chosen = _choices[static_cast<std::size_t>(found - _buttons.begin())].chosen;
    // Closing comes before the call so that a function opening another dialog sets its block after
    // this one is lifted; the other way round, this close would clear the new block.
    close();
    // A choice may come without a function; its button then only closes the dialog.
    if (chosen)
        chosen();
}

} // namespace tindrel::ui::native
