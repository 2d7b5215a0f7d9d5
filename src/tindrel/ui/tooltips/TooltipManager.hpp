#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Event.hpp"
#include "platform/display/Point.hpp"
#include "tindrel/ui/tooltips/Tooltip.hpp"
#include "tindrel/ui/tooltips/TooltipData.hpp"

namespace tindrel::ui::tooltips {

/// Shows a tooltip while the pointer hovers over a registered target. It works only after
/// init has named a screen layer and a tooltip layout; before that registrations are refused
/// with a warning. Targets are held weakly: a target that is disposed or gone is dropped.
class TooltipManager {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.tooltips";
    static inline const std::string INIT_FIRST = "TooltipManager.instance.init() must be called before registering any tooltips";

    static TooltipManager& instance();
    /// Forgets every registration and the tooltip on screen, and starts again uninitialised.
    static void resetInstance();
    /// Makes layout items' "tooltip" keys register with the manager.
    static void installSpriteRegistrar();

    std::string qualifiedClassName() const { return PACKAGE + "::TooltipManager"; }

    double fadeDelay = 0;
    double fadeTime = 0;
    int padding = 10;
    bool enabled = true;

    bool isAvailable() const { return _isAvailable; }
    void setIsAvailable(bool value) { _isAvailable = value; }

    void init(const std::shared_ptr<platform::display::DisplayObjectContainer>& screenLayer,
              const std::string& tooltipLayoutName);
    void registerTooltip(const std::shared_ptr<platform::display::DisplayObject>& target, const std::string& text,
                         bool followMouse, const std::string& position = "up",
                         TooltipData::UpdateCallback updateCallback = nullptr,
                         std::optional<platform::runtime::Value> updateCallbackArgs = std::nullopt);
    void unRegisterTooltip(const platform::display::DisplayObject* target);

    bool isRegistered(const platform::display::DisplayObject* target);
    const std::shared_ptr<Tooltip>& currentTooltip() const { return _currentTooltip; }

  private:
    struct Registration {
        std::weak_ptr<platform::display::DisplayObject> target;
        TooltipData data;
    };

    void onTouch(platform::display::DisplayObject* target, platform::display::Event& event);
    void onEnterFrame(platform::display::Event& event);
    void showTooltip(platform::display::DisplayObject& target, const TooltipData& data);
    void removeTooltip();
    void placeByTarget(const platform::display::DisplayObject& target);
    void placeByPointer();
    void keepOnScreen(double x, double y);
    platform::display::EventListener touchListener(platform::display::DisplayObject* target);
    void dropGoneTargets();

    std::weak_ptr<platform::display::DisplayObjectContainer> _screenLayer;
    std::optional<std::string> _tooltipLayoutName;
    std::map<const platform::display::DisplayObject*, Registration> _tooltips;
    std::shared_ptr<Tooltip> _currentTooltip;
    std::weak_ptr<platform::display::DisplayObject> _currentTarget;
    bool _tooltipShowing = false;
    std::optional<platform::display::Point> _touchCoords;
    bool _isAvailable = true;
};

} // namespace tindrel::ui::tooltips
