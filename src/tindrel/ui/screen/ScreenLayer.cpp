#include "tindrel/ui/screen/ScreenLayer.hpp"

#include <algorithm>

#include "tindrel/ui/IScreenSpace.hpp"
#include "tindrel/ui/screen/ModalBackdrop.hpp"
#include "tindrel/ui/screen/TransitionHandler.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::ui::screen {

using utils::Debugger;

void ScreenLayer::pushScreen(const Screen& screen)
{
    const Screen top = currentScreen();
    _screens.push_back(screen);
    change(top, screen, false);
}

void ScreenLayer::queueScreen(const Screen& screen)
{
    _screens.insert(_screens.begin(), screen);
    // Under other screens it waits until they are gone.
    if (_screens.size() == 1)
        change(nullptr, screen, false, false);
}

void ScreenLayer::popScreen(const Screen& screen)
{
    if (_screens.empty())
        return;
    if (!screen || screen == _screens.back()) {
        const Screen removed = _screens.back();
        _screens.pop_back();
        disposeIfNotOnDisplay(removed);
        change(removed, currentScreen(), true);
        return;
    }
    const auto it = std::ranges::find(_screens, screen);
    if (it == _screens.end())
        return;
    // Covered: it goes at once, and the changes still waiting for it pass it by.
    _screens.erase(it);
    disposeAtOnce({screen});
}

void ScreenLayer::swapScreen(const Screen& screen)
{
    Screen removed;
    if (!_screens.empty()) {
        removed = _screens.back();
        _screens.pop_back();
        disposeIfNotOnDisplay(removed);
    }
    _screens.push_back(screen);
    change(removed, screen, true);
}

bool ScreenLayer::swapScreenWith(const Screen& from, const Screen& to)
{
    const auto it = from ? std::ranges::find(_screens, from) : _screens.end();
    if (it == _screens.end()) {
        Debugger::logError(this, INVALID_SCREEN_INDEX);
        return false;
    }
    *it = to;
    if (to == _screens.back()) {
        disposeIfNotOnDisplay(from);
        change(from, to, true);
    } else {
        disposeAtOnce({from});
    }
    return true;
}

void ScreenLayer::popAllScreens()
{
    std::vector<Screen> removed = std::move(_screens);
    _screens.clear();
    // The top leaves through its change only when it is on display already; otherwise it goes
    // at once with the covered ones, before its arrival can begin.
    Screen top;
    if (!removed.empty() && isOnDisplay(removed.back())) {
        top = removed.back();
        removed.pop_back();
    }
    disposeAtOnce(std::move(removed));
    if (top)
        change(top, nullptr, true);
    removeModal();
}

bool ScreenLayer::isOnDisplay(const Screen& screen) const
{
    return std::ranges::find(_activeScreens, screen) != _activeScreens.end();
}

bool ScreenLayer::isInStack(const Screen& screen) const
{
    return std::ranges::find(_screens, screen) != _screens.end();
}

void ScreenLayer::disposeIfNotOnDisplay(const Screen& screen)
{
    // A screen popped or swapped out before it has arrived never arrives.
    if (!isOnDisplay(screen))
        screen->dispose();
}

void ScreenLayer::disposeAtOnce(std::vector<Screen> screens)
{
    // Those not on display first: disposing one on display cuts its transition short, and the
    // change playing it goes on at once, so every screen it might bring in must be gone by then.
    // (std::stable_partition: clang 14 cannot use libstdc++ 12's ranges form of it.)
    std::stable_partition(screens.begin(), screens.end(), [this](const Screen& s) { return !isOnDisplay(s); });
    for (const Screen& screen : screens)
        screen->dispose();
}

void ScreenLayer::change(const Screen& outScreen, const Screen& inScreen, bool dispose, bool reportOff)
{
    // The layer is shared, so a change waiting its turn reaches it weakly.
    std::weak_ptr<ScreenLayer> weak = std::static_pointer_cast<ScreenLayer>(shared_from_this());
    _pendingChanges.push_back([weak, outScreen, inScreen, dispose, reportOff] {
        const auto layer = weak.lock();
        if (!layer)
            return;
        // Read at its turn: a screen that is not on display by then has nothing to leave (one
        // popped meanwhile goes now), and one that has left the stack does not arrive. With
        // neither left, the change does nothing and reports nothing.
        const Screen out = outScreen && layer->isOnDisplay(outScreen) ? outScreen : nullptr;
        if (outScreen && !out && dispose && !layer->isInStack(outScreen))
            outScreen->dispose();
        const Screen in = inScreen && layer->isInStack(inScreen) && !inScreen->isDisposed() ? inScreen : nullptr;
        if (!out && !in)
            return;
        TransitionHandler::ObjectCallback on = [weak](const TransitionHandler::Object& object) {
            if (const auto l = weak.lock())
                l->screenOn(std::dynamic_pointer_cast<ScreenBase>(object));
        };
        TransitionHandler::ObjectCallback off;
        if (reportOff)
            off = [weak](const TransitionHandler::Object& object) {
                if (const auto l = weak.lock())
                    l->screenOff(std::dynamic_pointer_cast<ScreenBase>(object));
            };
        layer->_changeRunning = true;
        TransitionHandler::begin(*layer, out, in, dispose, std::move(on), std::move(off), [weak] {
            if (const auto l = weak.lock()) {
                l->_changeRunning = false;
                l->runNextChange();
            }
        });
    });
    if (!_changeRunning)
        runNextChange();
}

void ScreenLayer::runNextChange()
{
    // A change that completes inside begin() lets the next one run from this loop, not from
    // inside the finished change.
    while (!_changeRunning && !_pendingChanges.empty()) {
        const auto next = std::move(_pendingChanges.front());
        _pendingChanges.pop_front();
        next();
    }
}

void ScreenLayer::screenOn(const Screen& screen)
{
    _activeScreens.push_back(screen);
    if (_screenOnStageCallback)
        _screenOnStageCallback(*this, screen);
}

void ScreenLayer::screenOff(const Screen& screen)
{
    const auto it = std::ranges::find(_activeScreens, screen);
    if (it != _activeScreens.end())
        _activeScreens.erase(it);
    if (_screenOffStageCallback)
        _screenOffStageCallback(*this, screen);
}

bool ScreenLayer::shouldHaveModal() const
{
    return forceModal || (!_screens.empty() && _screens.front()->isModal);
}

void ScreenLayer::showModal(bool visible)
{
    removeModal();
    _modalVisible = visible;
    if (!_screens.empty() && _screens.front()->isModal) {
        const auto& generator = _screens.front()->modalGenerator;
        _modal = generator ? generator() : nullptr;
    } else {
        _modal = std::make_shared<ModalBackdrop>(IScreenSpace::boundsFor(*this), visible);
    }
    if (_modal)
        addChildAt(_modal, 0);
}

void ScreenLayer::removeModal()
{
    if (!_modal)
        return;
    const auto modal = std::move(_modal);
    _modal.reset();
    removeChild(modal.get(), true);
}

void ScreenLayer::resize()
{
    // Keeps an invisible touch lock invisible at the new size.
    if (_modal)
        showModal(_modalVisible);
}

void ScreenLayer::dispose()
{
    _pendingChanges.clear();
    const std::vector<Screen> screens = std::move(_screens);
    _screens.clear();
    _activeScreens.clear();
    for (const Screen& screen : screens)
        screen->dispose();
    removeModal();
    _screenOnStageCallback = nullptr;
    _screenOffStageCallback = nullptr;
    DisplayObjectContainer::dispose();
}

} // namespace tindrel::ui::screen
