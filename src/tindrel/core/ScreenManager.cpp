/*
 * Runs the named screen layers: a screen operation finds its layer, lets the caller's callback see
 * the incoming screen, changes the layer's stack and then settles which layer shows the backdrop.
 * The layers report screens entering and leaving the stage to onScreensChanged, which recomputes
 * the top layer and announces the changes on the global bus. init must come first, since until
 * then no layer exists and operations by name do nothing. The layer map and the top-to-bottom
 * order list are filled together in init and must keep the same names.
 */
#include "tindrel/core/ScreenManager.hpp"

#include "platform/display/Framework.hpp"
#include "platform/display/Stage.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/screen/ModalBackdrop.hpp"
#include "tindrel/ui/screen/ProxyScreen.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::core {

using events::Events;
using events::GlobalEventBus;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Rectangle;
using platform::runtime::Value;
using ui::screen::ProxyScreen;
using ui::screen::ScreenLayer;
using utils::Debugger;

ScreenManager::ScreenManager(Token)
{
}

ScreenManager::~ScreenManager()
{
    // Reached at exit when nobody called destroyInstance: the bus and the root may be gone
    // already, so the layers only stop calling back (the resize listener watches the manager).
    for (const auto& [name, layer] : _screenLayers) {
        layer->setScreenOnStageCallback(nullptr);
        layer->setScreenOffStageCallback(nullptr);
    }
}

ScreenManager& ScreenManager::instance()
{
    if (!s_instance) {
        s_instance = std::make_shared<ScreenManager>(Token{});
        ui::IScreenSpace::install(s_instance);
    }
    return *s_instance;
}

void ScreenManager::destroyInstance()
{
    if (!s_instance)
        return;
    // Another screen space may have been installed since, and that one is left in place.
    if (ui::IScreenSpace::current() == s_instance.get())
        ui::IScreenSpace::install(nullptr);
    // Detaching comes before the reset, so code that runs while layers are disposed and asks for
    // instance() still gets this manager and does not create a second one.
    s_instance->detachLayers();
    s_instance.reset();
}

bool ScreenManager::hasInstance()
{
    return static_cast<bool>(s_instance);
}

void ScreenManager::detachLayers()
{
    if (_listensForResize) {
        // The listener is built again from the same object and method as in init, because no
        // handle to the first one is kept. The flag skips this for a manager that was never
        // initialized.
        GlobalEventBus::removeEventListener(Event::RESIZE, EventListener::member(this, &ScreenManager::onResize));
        _listensForResize = false;
    }
    // The layers may outlive the manager in the root for a moment: they must not call back.
    for (const auto& [name, layer] : _screenLayers) {
        layer->setScreenOnStageCallback(nullptr);
        layer->setScreenOffStageCallback(nullptr);
        layer->removeFromParent();
        layer->dispose();
    }
    _screenLayers.clear();
    _screenOrder.clear();
    // The top layer is a bare pointer into the layer map, so it is cleared along with it.
    _topLayer = nullptr;
    _root = nullptr;
}

void ScreenManager::init(DisplayObjectContainer& root, const std::vector<std::string>& layerNames,
                         ModalDefaults modalDefaults)
{
    Debugger::log(this, "Initializing ScreenManager...");
    GlobalEventBus::addEventListener(Event::RESIZE, EventListener::member(this, &ScreenManager::onResize));
    _listensForResize = true;
    ui::screen::ModalBackdrop::setDefaults(modalDefaults.color, modalDefaults.alpha);
    _root = &root;
    // Names arrive bottom first and are stored reversed, so searches for the topmost layer can
    // stop at the first match: GAME, HUD, MENU becomes MENU, HUD, GAME.
    _screenOrder.assign(layerNames.rbegin(), layerNames.rend());
    for (const std::string& name : layerNames) {
        auto layer = std::make_shared<ScreenLayer>();
        layer->setName(name);
        // Both callbacks hold a bare pointer to the manager, which is why detachLayers and the
        // destructor clear them.
        layer->setScreenOnStageCallback(
            [this](ScreenLayer& l, const Screen& screen) { onScreensChanged(l, screen, true); });
        layer->setScreenOffStageCallback(
            [this](ScreenLayer& l, const Screen& screen) { onScreensChanged(l, screen, false); });
        _screenLayers[name] = layer;
        root.addChild(layer);
    }
}

// Layers are visited in the alphabetical order of their names, as the map sorts them, not by
// depth.
void ScreenManager::update(double millis)
{
    // One screen's update may change another layer's stack: each layer's current screen is
    // read when its turn comes, so a screen swapped out meanwhile is not updated and the one
    // that took its place is. The copy keeps the screen alive through its own update.
    for (const auto& [name, layer] : _screenLayers)
        if (const Screen screen = layer->currentScreen(); screen && !screen->isDisposed())
            screen->update(millis);
}

Rectangle ScreenManager::bounds() const
{
    if (const auto* framework = platform::display::Framework::current())
        return {0, 0, framework->stage()->stageWidth(), framework->stage()->stageHeight()};
    // Without a framework the stage of the root gives the size; with no root, or a root that is on
    // no stage, the result is a default rectangle.
    if (_root)
        if (const auto* stage = _root->stage())
            return {0, 0, stage->stageWidth(), stage->stageHeight()};
    return {};
}

bool ScreenManager::isScreenLayer(const DisplayObject* object) const
{
    for (const auto& [name, layer] : _screenLayers)
        if (layer.get() == object)
            return true;
    return false;
}

std::string ScreenManager::describe(const Screen& screen)
{
    return screen ? Value(screen).toString() : "null";
}

void ScreenManager::handOver(const Screen& screen, const ScreenAvailableCallback& onScreenAvailable)
{
    if (!onScreenAvailable || !screen)
        return;
    if (auto* proxy = dynamic_cast<ProxyScreen*>(screen.get())) {
        // Once, with the real screen, just before the proxy swaps itself for it. The listener
        // lives on the proxy, so a proxy removed before its layout has loaded takes it along.
        const std::string key = "screenAvailable" + std::to_string(++_callbackCount);
        proxy->addEventListener(Events::PROXY_SCREEN_LOADED,
                                EventListener::keyed(proxy, key, [proxy, key, onScreenAvailable](Event& event) {
                                    // Removal goes by proxy and key, so the empty function here
                                    // only fills the parameter.
                                    proxy->removeEventListener(
                                        Events::PROXY_SCREEN_LOADED,
                                        EventListener::keyed(proxy, key, [](Event&) {}));
                                    if (const auto real = event.data().asObject<ui::screen::ScreenBase>())
                                        onScreenAvailable(real);
                                }));
        return;
    }
    onScreenAvailable(screen);
}

void ScreenManager::pushScreen(const std::string& layerName, const Screen& screen,
                               ScreenAvailableCallback onScreenAvailable)
{
    Debugger::log(this, "Pushing screen: " + describe(screen) + " to layer: " + layerName);
    const Layer layer = getLayer(layerName);
    if (!layer || !screen)
        return;
    // The name is set before the callback and the layer get the screen, so both can already read
    // where it belongs.
    screen->layerName = layerName;
    handOver(screen, onScreenAvailable);
    layer->pushScreen(screen);
    // The backdrop is settled last, because it depends on what the layer holds after the change.
    updateModal();
}

void ScreenManager::queueScreen(const std::string& layerName, const Screen& screen,
                                ScreenAvailableCallback onScreenAvailable)
{
    Debugger::log(this, "Queueing screen: " + describe(screen) + "to layer: " + layerName);
    const Layer layer = getLayer(layerName);
    if (!layer || !screen)
        return;
    screen->layerName = layerName;
    // The callback runs, or is attached to the proxy, at queueing time, before the layer has the
    // screen.
    handOver(screen, onScreenAvailable);
    layer->queueScreen(screen);
    updateModal();
}

void ScreenManager::popScreen(const std::string& layerName, const Screen& screen)
{
    Debugger::log(this, "Popping screen: " + describe(screen) + " from layer: " + layerName);
    const Layer layer = getLayer(layerName);
    if (!layer)
        return;
    // A null screen is passed on, unlike in pushScreen: it is the default argument, and the layer
    // decides what it pops.
    layer->popScreen(screen);
    updateModal();
}

void ScreenManager::popAllScreens(const std::string& layerName)
{
    Debugger::log(this, "Popping all screens from layer: " + layerName);
    const Layer layer = getLayer(layerName);
    if (!layer)
        return;
    layer->popAllScreens();
    updateModal();
}

void ScreenManager::swapScreen(const std::string& layerName, const Screen& screen,
                               ScreenAvailableCallback onScreenAvailable)
{
    Debugger::log(this, "Swapping screen: " + describe(screen) + " on layer: " + layerName);
    const Layer layer = getLayer(layerName);
    if (!layer || !screen)
        return;
    screen->layerName = layerName;
    handOver(screen, onScreenAvailable);
    layer->swapScreen(screen);
    updateModal();
}

bool ScreenManager::swapWithScreen(const std::string& layerName, const Screen& fromScreen, const Screen& toScreen,
                                   ScreenAvailableCallback onScreenAvailable)
{
    Debugger::log(this, "Swapping screen: " + describe(fromScreen) + " with " + describe(toScreen) +
                            " on layer: " + layerName);
    const Layer layer = getLayer(layerName);
    if (!layer || !toScreen)
        return false;
    toScreen->layerName = layerName;
    handOver(toScreen, onScreenAvailable);
    // The layer judges fromScreen, which is not checked here; the backdrop is settled whatever the
    // answer.
    const bool swapped = layer->swapScreenWith(fromScreen, toScreen);
    updateModal();
    return swapped;
}

void ScreenManager::updateModal()
{
    bool shown = false;
    for (const std::string& name : _screenOrder) {
        const Layer& layer = _screenLayers.at(name);
        // Once a layer has the backdrop, those below are not even asked. With SYSTEM, DIALOG, HUD
        // from the top and the last two wanting one, SYSTEM removes its own, DIALOG shows it and
        // HUD removes its own.
        if (!shown && layer->shouldHaveModal()) {
            layer->showModal(_modalVisible);
            shown = true;
        } else {
            layer->removeModal();
        }
    }
}

void ScreenManager::enableTouchLock(bool visible)
{
    // This visibility belongs to the manager, not to the blocker: updateModal passes it to
    // whichever layer gets the backdrop, so a layer above the blocker that wants one is affected
    // too.
    _modalVisible = visible;
    if (const Layer blocker = getLayer(SCREEN_LAYER_BLOCKER))
        blocker->forceModal = true;
    else
        Debugger::logWarning(this, "No layer " + SCREEN_LAYER_BLOCKER + " for the touch lock");
    updateModal();
}

void ScreenManager::disableTouchLock()
{
    // Visibility goes back to true even after an invisible lock, or later backdrops of other
    // layers would stay unseen.
    _modalVisible = true;
    if (const Layer blocker = getLayer(SCREEN_LAYER_BLOCKER))
        blocker->forceModal = false;
    updateModal();
}

ScreenManager::Layer ScreenManager::getLayer(const std::string& name) const
{
    // A lookup with find adds no entry for an unknown name, which would leave a null layer in the
    // map for the loops to trip over.
    const auto it = _screenLayers.find(name);
    return it == _screenLayers.end() ? nullptr : it->second;
}

ScreenManager::Screen ScreenManager::getCurrentScreen(const std::string& layerName) const
{
    const Layer layer = getLayer(layerName);
    return layer ? layer->currentScreen() : nullptr;
}

std::optional<std::string> ScreenManager::nameOf(const ScreenLayer* layer) const
{
    for (const auto& [name, l] : _screenLayers)
        if (l.get() == layer)
            return name;
    return std::nullopt;
}

std::optional<std::string> ScreenManager::getTopLayerName() const
{
    // Answers from the pointer that onScreensChanged last stored; the layers are not asked again.
    return _topLayer ? nameOf(_topLayer) : std::nullopt;
}

std::optional<std::string> ScreenManager::getTopModalLayerName() const
{
    // Same order and test as updateModal, but evaluated at the time of the call.
    for (const std::string& name : _screenOrder)
        if (_screenLayers.at(name)->shouldHaveModal())
            return name;
    return std::nullopt;
}

platform::display::Matrix ScreenManager::getTransformMatrixFromRoot(const DisplayObject& element) const
{
    // The element's matrix leads from its own space to the root, so the inverse leads back: for an
    // element merely shifted by (100, 50), root point (120, 50) becomes (20, 0).
    return element.getTransformationMatrix(_root).inverted();
}

void ScreenManager::onScreensChanged(ScreenLayer& layer, const Screen& screen, bool on)
{
    static_cast<void>(layer);
    ScreenLayer* top = nullptr;
    for (const std::string& name : _screenOrder) {
        const Layer& candidate = _screenLayers.at(name);
        if (candidate->isActive()) {
            top = candidate.get();
            break;
        }
    }
    if (top != _topLayer) {
        ScreenLayer* previous = _topLayer;
        // Stored before any event goes out, so a listener asking for the top layer name gets the
        // new one.
        _topLayer = top;
        if (top) {
            GlobalEventBus::dispatchEventWith(Events::SCREEN_LAYER_REVEALED, false,
                                              Value::map({{"layerName", nameOf(top).value_or("")}}));
            // Only a layer that is still active counts as obscured. A dialog opening over an
            // active HUD reveals DIALOG and obscures HUD; when the dialog layer turns inactive,
            // HUD is revealed and nothing is obscured. If no layer is active, neither event is
            // sent.
            if (previous && previous->isActive())
                GlobalEventBus::dispatchEventWith(Events::SCREEN_LAYER_OBSCURED, false,
                                                  Value::map({{"layerName", nameOf(previous).value_or("")}}));
        }
    }
    // Sent for every report, after the layer events, even when the top layer stays the same.
    GlobalEventBus::dispatchEventWith(on ? Events::SCREEN_ADDED : Events::SCREEN_REMOVED, false,
                                      Value::map({{"screen", Value(screen)}}));
}

void ScreenManager::onResize(Event&)
{
    for (const auto& [name, layer] : _screenLayers)
        layer->resize();
}

} // namespace tindrel::core
