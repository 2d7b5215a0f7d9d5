#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/NativeSprite.hpp"
#include "platform/display/NativeTextField.hpp"

namespace platform::display {
class Event;
class NativeOverlay;
} // namespace platform::display

namespace tindrel::ui::native {

/// A message box of the native overlay with a title, a message and a row of buttons, for the
/// moments when the game's own dialogs cannot be built (their layouts, textures or texts are
/// not loaded). It is drawn from shapes and the system font alone, dims the design stage and
/// keeps touches off the GPU stage while it is open. A press on a button closes the dialog
/// and then calls that button's function. The dialog owns its shapes and text fields; it
/// watches the overlay it blocks, which may go first.
class NativeChoiceDialog : public platform::display::NativeSprite {
  public:
    struct Choice {
        std::string label;
        std::function<void()> chosen;
    };

    static constexpr double BOX_WIDTH = 560;
    static constexpr double MARGIN = 32;
    static constexpr double BUTTON_WIDTH = 200;
    static constexpr double BUTTON_HEIGHT = 64;
    static constexpr double BUTTON_GAP = 24;

    /// The title and message are plain text. The first choice is the primary one (drawn in
    /// green), the others secondary (grey), left to right. `overlay` (none: the running
    /// framework's) is the overlay whose touches are blocked while the dialog is open.
    NativeChoiceDialog(const std::string& title, const std::string& message, std::vector<Choice> choices,
                       platform::display::NativeOverlay* overlay = nullptr);
    ~NativeChoiceDialog() override;

    /// Removes the dialog from its parent and stops blocking; closing twice does nothing more.
    void close();
    bool isOpen() const { return _blocking; }

    const std::string& title() const { return _title->text(); }
    const std::string& message() const { return _message->text(); }
    std::size_t numChoices() const { return _buttons.size(); }
    /// The stage rectangle of a button, for input that aims at it.
    platform::display::Rectangle buttonBounds(std::size_t index) const;

  private:
    void onButtonClick(platform::display::Event& event);

    std::shared_ptr<platform::display::NativeTextField> _title;
    std::shared_ptr<platform::display::NativeTextField> _message;
    std::vector<std::shared_ptr<platform::display::NativeSprite>> _buttons;
    std::vector<Choice> _choices;
    /// The overlay blocked while this is open, watched: the dialog may outlive it.
    std::weak_ptr<platform::runtime::Object> _overlay;
    platform::display::NativeOverlay* _overlayNode = nullptr; // valid while _overlay is alive
    void unblock();
    bool _blocking = false;
};

} // namespace tindrel::ui::native
