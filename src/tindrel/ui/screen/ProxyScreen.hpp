#pragma once
#include <memory>
#include <string>

#include "platform/runtime/Callback.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace tindrel::ui::screen {

/// An empty modal screen that stands in for the screen of a layout whose assets are still
/// loading. It preloads that layout when it is made; once the layout is loaded it builds the
/// real screen, announces it with "PROXY_SCREEN_LOADED" (the real screen as data) and swaps
/// itself for it on its layer. It has no children, transitions or sounds.
///
/// A proxy disposed before its layout has loaded withdraws: the late preload builds nothing,
/// so no real screen is made that nobody would show or dispose.
class ProxyScreen : public ScreenBase {
  public:
    /// Throws what the layout manager throws for a layout name no layout file defines.
    explicit ProxyScreen(std::string layoutName);
    ~ProxyScreen() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::ProxyScreen"; }

    const std::string& layoutName() const { return _layoutName; }

    /// Cancels a pending swap and a preload still running, then disposes as a screen.
    void dispose() override;

  private:
    /// Lets the preload's done callback reach the proxy only while the proxy exists and has
    /// not been disposed; the proxy owns it.
    struct PreloadTicket : std::enable_shared_from_this<PreloadTicket> {
        ProxyScreen* proxy = nullptr;
    };

    void onLayoutPreloaded();
    void addScreen();
    platform::runtime::Function addScreenFunction();

    std::string _layoutName;
    std::shared_ptr<PreloadTicket> _ticket;
    bool _addScreenQueued = false;
};

} // namespace tindrel::ui::screen
