#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace tindrel::ui::screen {

/// One of the screen manager's named planes: a stack of screens whose top is the layer's
/// current screen, and the display of that stack. Each change of the display is carried out
/// by a TransitionHandler, which reports screens arriving and leaving; the layer keeps the
/// list of screens on display and passes the reports on through its two callbacks. Below its
/// screens it can show a ModalBackdrop; the screen manager decides when.
///
/// Changes of the display run one at a time: a stack operation issued while an earlier change
/// is still playing its transitions changes the stack at once and plays its change when the
/// earlier one is done, so the screens and transitions of two changes never get mixed up.
/// A screen taken out of the stack while it is not on display (covered, or not arrived yet)
/// is disposed at once and never arrives; a waiting change whose screens are gone by its turn
/// does nothing and reports nothing.
///
/// Ownership: the layer owns the screens of its stack (it disposes those popped or swapped
/// out) and its backdrop. It must be made with std::make_shared. Its callbacks belong to the
/// screen manager, which outlives it or clears them.
class ScreenLayer : public platform::display::DisplayObjectContainer {
  public:
    static inline const std::string INVALID_SCREEN_INDEX = "Invalid screen index";

    using Screen = std::shared_ptr<ScreenBase>;
    using ScreenCallback = std::function<void(ScreenLayer& layer, const Screen& screen)>;

    ScreenLayer() = default;

    std::string qualifiedClassName() const override { return ScreenBase::PACKAGE + "::ScreenLayer"; }

    /// The stack, bottom first.
    const std::vector<Screen>& screens() const { return _screens; }
    /// The top screen, or null.
    Screen currentScreen() const { return _screens.empty() ? nullptr : _screens.back(); }
    /// The stack's screens that are T or derive from it, top first; a new list each time.
    template <class T>
    std::vector<std::shared_ptr<T>> getAllScreensWithClass() const
    {
        std::vector<std::shared_ptr<T>> found;
        for (auto it = _screens.rbegin(); it != _screens.rend(); ++it)
            if (auto screen = std::dynamic_pointer_cast<T>(*it))
                found.push_back(std::move(screen));
        return found;
    }
    /// Screens reported on display and not yet reported gone, in order of arrival.
    const std::vector<Screen>& activeScreens() const { return _activeScreens; }

    /// The stack operations. Only the screen manager calls them.
    void pushScreen(const Screen& screen);
    void queueScreen(const Screen& screen);
    /// The given screen (the top one when null); nothing when it is not in the stack.
    void popScreen(const Screen& screen = nullptr);
    void swapScreen(const Screen& screen);
    /// `to` takes `from`'s place; logs "Invalid screen index" and returns false when `from`
    /// is not in the stack.
    bool swapScreenWith(const Screen& from, const Screen& to);
    void popAllScreens();

    /// The layer shows a backdrop whatever its screens say (the touch lock).
    bool forceModal = false;
    /// Forced, or the bottom screen of the stack is modal.
    bool shouldHaveModal() const;
    /// Replaces the backdrop: the bottom screen's own when it is modal (the flag is not used
    /// then), otherwise the plain one, invisible when `visible` is false.
    void showModal(bool visible = true);
    void removeModal();
    /// Rebuilds a backdrop that is shown at the current screen size, as visible as it was.
    void resize();
    /// The backdrop, or null.
    const std::shared_ptr<platform::display::DisplayObject>& modal() const { return _modal; }

    /// A screen is on display, or the stack holds one.
    bool isActive() const { return !_activeScreens.empty() || !_screens.empty(); }
    /// Whether a change of the display is still playing.
    bool isChanging() const { return _changeRunning; }

    const ScreenCallback& screenOnStageCallback() const { return _screenOnStageCallback; }
    void setScreenOnStageCallback(ScreenCallback callback) { _screenOnStageCallback = std::move(callback); }
    const ScreenCallback& screenOffStageCallback() const { return _screenOffStageCallback; }
    void setScreenOffStageCallback(ScreenCallback callback) { _screenOffStageCallback = std::move(callback); }

    /// Empties the stack and the backdrop, disposing them, and drops pending changes.
    void dispose() override;

  private:
    void screenOn(const Screen& screen);
    void screenOff(const Screen& screen);
    /// Reported as arrived and not yet as gone.
    bool isOnDisplay(const Screen& screen) const;
    bool isInStack(const Screen& screen) const;
    void disposeIfNotOnDisplay(const Screen& screen);
    void disposeAtOnce(std::vector<Screen> screens);
    /// Hands a change to a transition handler now, or after the change that is playing.
    void change(const Screen& outScreen, const Screen& inScreen, bool dispose, bool reportOff = true);
    void runNextChange();

    std::vector<Screen> _screens;
    std::vector<Screen> _activeScreens;
    std::shared_ptr<platform::display::DisplayObject> _modal;
    bool _modalVisible = true;
    ScreenCallback _screenOnStageCallback;
    ScreenCallback _screenOffStageCallback;
    std::deque<std::function<void()>> _pendingChanges;
    bool _changeRunning = false;
};

} // namespace tindrel::ui::screen
