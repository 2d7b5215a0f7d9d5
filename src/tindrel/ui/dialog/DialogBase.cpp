/*
 * Shows a modal message with up to two answer buttons and closes it on a click. init looks the
 * children up once and keeps raw pointers to them; the other methods test those pointers for null,
 * so a layout may leave children out. init and setup both push the stored values into the children
 * through setDataToDisplay, and setup then goes on to the delayed fade-in. A click ends in
 * onClick, which runs the matching callback and pops the screen.
 */
#include "tindrel/ui/dialog/DialogBase.hpp"

#include "platform/display/Tween.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/widget/ITextButton.hpp"

namespace tindrel::ui::dialog {

using platform::display::Event;
using platform::display::EventListener;
using widget::ButtonBase;

namespace {

constexpr double FADE_SECONDS = 0.2;

// Null when no child has the id or when the child is of another type. The pointer owns nothing, so
// it is good only as long as the tree holds the child.
template <class T> T* directChild(const SpriteBase& parent, const std::string& id)
{
    return dynamic_cast<T*>(parent.getLayoutItem(id).get());
}

} // namespace

DialogBase::DialogBase(std::string titleStringId, std::string contentStringId, platform::runtime::Value contentData,
                       std::optional<std::string> btnYesStringId, Callback yesCallback,
                       std::optional<std::string> btnNoStringId, Callback noCallback, double activationDelay)
    : _titleStringId(std::move(titleStringId)), _contentStringId(std::move(contentStringId)),
      _contentData(std::move(contentData)), _btnYesStringId(std::move(btnYesStringId)),
      _btnNoStringId(std::move(btnNoStringId)), _yesCallback(std::move(yesCallback)),
      _noCallback(std::move(noCallback)), _activationDelay(activationDelay)
{
    isModal = true;
}

// Called before init, this only stores the values, since the child pointers are still null; init
// shows them later. The buttons can be held back only once init has found them.
void DialogBase::setup(const std::string& titleStringId, const std::string& contentStringId,
                       const platform::runtime::Value& contentData, const std::optional<std::string>& btnYesStringId,
                       Callback yesCallback, const std::optional<std::string>& btnNoStringId, Callback noCallback,
                       double activationDelay)
{
    _titleStringId = titleStringId;
    _contentStringId = contentStringId;
    _contentData = contentData;
    _btnYesStringId = btnYesStringId;
    _yesCallback = std::move(yesCallback);
    _btnNoStringId = btnNoStringId;
    _noCallback = std::move(noCallback);
    _activationDelay = activationDelay;
    // Must precede activateButtons, which skips hidden buttons: visibility is decided here from
    // the label ids. With a yes id and no id for the other, only the yes button fades in.
    setDataToDisplay();
    activateButtons();
}

void DialogBase::init()
{
    ScreenBase::init();
    _title = directChild<widget::TextField>(*this, "title");
    _content = directChild<widget::TextField>(*this, "content");
    _border = directChild<widget::NineSliceBorder>(*this, "border");
    _btnYes = directChild<ButtonBase>(*this, "btnYes");
    _btnNo = directChild<ButtonBase>(*this, "btnNo");
    setDataToDisplay();
}

void DialogBase::dispose()
{
    // Goes over the addresses of the fields so that the fields themselves end up null, which lets
    // a second pass skip them.
    for (ButtonBase** button : {&_btnYes, &_btnNo}) {
        if (*button) {
            (*button)->removeEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &DialogBase::onClick));
            (*button)->removeFromParent(true);
        }
        *button = nullptr;
    }
    if (_title)
        _title->removeFromParent(true);
    _title = nullptr;
    if (_content)
        _content->removeFromParent(true);
    _content = nullptr;
    if (_border)
        _border->removeFromParent(true);
    _border = nullptr;
    // Releases whatever the callbacks captured.
    _yesCallback = nullptr;
    _noCallback = nullptr;
    ScreenBase::dispose();
}

void DialogBase::setDataToDisplay()
{
    if (_title)
        _title->setTextId(_titleStringId);
    if (_content)
        _content->setTextId(_contentStringId, _contentData);
    positionContent();
    setupButton(_btnYes, _btnYesStringId, _btnYesStringId.has_value());
    setupButton(_btnNo, _btnNoStringId, _btnNoStringId.has_value());
}

void DialogBase::positionContent()
{
    // Without a border or its inner bounds the content keeps the place and size it already has.
    if (!_content || !_border)
        return;
    const auto inner = _border->innerBounds();
    if (!inner)
        return;
    _content->setX(inner->x);
    _content->setY(inner->y);
    _content->setWidth(inner->width);
    _content->setHeight(inner->height);
}

ButtonBase* DialogBase::setupButton(ButtonBase* button, const std::optional<std::string>& id, bool visible)
{
    if (!button)
        return nullptr;
    // A button without a label id is hidden; its label is left as it is.
    if (auto* textButton = dynamic_cast<widget::ITextButton*>(button); textButton && id)
        textButton->setTextId(*id);
    // setup can run many times on the same buttons; the check keeps one click from reaching
    // onClick twice.
    const auto listener = EventListener::member(this, &DialogBase::onClick);
    if (!button->hasEventListener(ButtonBase::TRIGGERED, listener))
        button->addEventListener(ButtonBase::TRIGGERED, listener);
    button->setVisible(visible);
    return button;
}

void DialogBase::activateButtons()
{
    // Without a delay the buttons stay as setupButton left them, visible at once and with no fade.
    if (_activationDelay <= 0)
        return;
    activateButton(_btnYes);
    activateButton(_btnNo);
}

void DialogBase::activateButton(ButtonBase* button)
{
    // A button that setup hid stays hidden: only the shown buttons are held back and fade in.
    if (!button || !button->visible())
        return;
    // Invisibility covers the delay, and alpha 0 is where the fade starts once the tween shows the
    // button. With a delay of 1.5 it appears at 1.5 and is opaque at 1.7.
    button->setAlpha(0);
    button->setVisible(false);
    auto tween = std::make_shared<platform::display::Tween>(button->self(), FADE_SECONDS);
    tween->fadeTo(1);
    tween->setDelay(_activationDelay);
    // Weak, so that the tween's start callback does not keep the button alive; if it is gone by
    // then, nothing happens.
    const std::weak_ptr<platform::display::DisplayObject> weakButton = button->self();
    tween->setOnStart(platform::runtime::Function::keyed(this, "activateButton", [weakButton] {
        if (const auto shown = weakButton.lock())
            shown->setVisible(true);
    }));
    addAnimatable(tween);
}

void DialogBase::onClick(Event& event)
{
    auto* source = event.target();
    // The null test is needed because a missing button is null too, and a null target would match
    // it.
    if (!source || (source != _btnYes && source != _btnNo))
        return;
    // Held: the callback or the pop may end the dialog's last outside reference.
    const auto keep = self();
    // A copy, because the callback may call setup or dispose, which replace the field while it is
    // running.
    const Callback callback = source == _btnYes ? _yesCallback : _noCallback;
    if (callback)
        callback();
    // Popped after the callback, so a callback that throws leaves the pop undone.
    core::ScreenManager::instance().popScreen(layerName,
                                              std::dynamic_pointer_cast<screen::ScreenBase>(keep));
}

} // namespace tindrel::ui::dialog
