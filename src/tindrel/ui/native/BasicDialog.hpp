#pragma once
#include <memory>
#include <string>

#include "platform/display/NativeSprite.hpp"
#include "platform/display/NativeTextField.hpp"

namespace platform::display {
class Event;
class NativeOverlay;
} // namespace platform::display

namespace tindrel::ui::native {

/// A plain message box for the native overlay: bold black text in a translucent white box
/// 320 wide, optionally over a dimmed design stage that keeps touches off the GPU stage while
/// it is open. The dialog owns its text field; the overlay it blocks must outlive it.
class BasicDialog : public platform::display::NativeSprite {
public:
    static constexpr double BOX_WIDTH = 320;
    static constexpr double TEXT_WIDTH = 300;
    static constexpr double MARGIN = 10;

    /// The message is text, never markup. With `dim`, the design stage (the settings'
    /// `stageWidth` by `stageHeight`) is dimmed and `overlay` (none: the running framework's)
    /// blocks the GPU stage's touches until every dimmed dialog is closed. With `closable`, a
    /// click on the dialog closes it.
    explicit BasicDialog(const std::string& message, bool dim = false, bool closable = true,
                         platform::display::NativeOverlay* overlay = nullptr);
    ~BasicDialog() override;

    /// Removes the dialog from its parent and stops blocking; closing twice does nothing more.
    void close();

    const platform::display::NativeTextField& textField() const { return *_textField; }
    /// How many dimmed dialogs are open.
    static int openDimmedDialogs() { return s_openDimmed; }

private:
    void onClick(platform::display::Event& event);
    void releaseBlock();

    std::shared_ptr<platform::display::NativeTextField> _textField;
    platform::display::NativeOverlay* _overlay = nullptr; // blocked while this is open and dimmed
    bool _blocking = false;
    bool _closable;

    static inline int s_openDimmed = 0;
};

} // namespace tindrel::ui::native
