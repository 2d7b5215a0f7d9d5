#include "tindrel/ui/screen/ProxyScreen.hpp"

#include "tindrel/Engine.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/Events.hpp"

namespace tindrel::ui::screen {

using platform::runtime::Function;
using platform::runtime::Value;

ProxyScreen::ProxyScreen(std::string layoutName)
    : _layoutName(std::move(layoutName)), _ticket(std::make_shared<PreloadTicket>())
{
    isModal = true;
    _ticket->proxy = this;
    // The done callback watches the ticket, which dies with the proxy, and finds no proxy once
    // the proxy is disposed. It may run before this constructor returns.
    PreloadTicket* ticket = _ticket.get();
    core::LayoutManager::instance().preload(Function::keyed(ticket, "preloaded",
                                                            [ticket] {
                                                                if (ticket->proxy)
                                                                    ticket->proxy->onLayoutPreloaded();
                                                            }),
                                            {}, {Value(_layoutName)});
}

ProxyScreen::~ProxyScreen()
{
    if (_addScreenQueued)
        if (core::GameLoop* loop = Engine::gameLoop())
            loop->clearQueuedMethod(addScreenFunction());
}

Function ProxyScreen::addScreenFunction()
{
    return Function::keyed(_ticket.get(), "addScreen", [ticket = _ticket.get()] {
        if (ticket->proxy)
            ticket->proxy->addScreen();
    });
}

void ProxyScreen::onLayoutPreloaded()
{
    if (isDisposed())
        return;
    if (!layerName.empty()) {
        addScreen();
        return;
    }
    // Made and loaded in one go: the caller hands the proxy to a layer before the next tick.
    if (core::GameLoop* loop = Engine::gameLoop()) {
        _addScreenQueued = true;
        loop->queueForNextRunLoop(addScreenFunction());
    }
}

void ProxyScreen::addScreen()
{
    _addScreenQueued = false;
    if (isDisposed())
        return;
    // Held for the whole swap: the layer disposes the proxy on the way.
    const auto keep = self();
    const auto screen = core::LayoutManager::instance().createScreen(_layoutName);
    dispatchEventWith(events::Events::PROXY_SCREEN_LOADED, false, Value(screen));
    if (!screen)
        return;
    const auto proxy = std::dynamic_pointer_cast<ScreenBase>(keep);
    // A proxy that is on no layer (or no longer in its stack) cannot be swapped: the screen
    // nobody will show is released at once.
    if (!core::ScreenManager::instance().swapWithScreen(layerName, proxy, screen))
        screen->dispose();
}

void ProxyScreen::dispose()
{
    if (_ticket)
        _ticket->proxy = nullptr;
    if (_addScreenQueued) {
        _addScreenQueued = false;
        if (core::GameLoop* loop = Engine::gameLoop())
            loop->clearQueuedMethod(addScreenFunction());
    }
    ScreenBase::dispose();
}

} // namespace tindrel::ui::screen
