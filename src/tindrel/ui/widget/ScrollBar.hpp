#pragma once
#include <optional>
#include <string>

#include "platform/display/Point.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"

namespace tindrel::ui::widget {

/// A one-axis slider: a button (child "button") dragged along a track (child "track") or sent
/// to a point of the track by a tap, reporting its place as a value from 0 to 1 with the
/// bubbling event "scroll". While the button is held, "scroll" comes every frame. The bar
/// points to its two children, which its tree owns.
class ScrollBar : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";
    static inline const std::string SCROLL = "scroll";
    static inline const std::string VERTICAL = "vertical";

    std::string qualifiedClassName() const override { return PACKAGE + "::ScrollBar"; }

    bool enabled() const { return _enabled; }
    /// Also enables or disables the button, so a disabled bar cannot be dragged; disabling
    /// releases a press in progress.
    void setEnabled(bool value);
    /// The button's place over the travel (divided by at least 1).
    double scrollPercentage() const;
    /// Places the button at that fraction of the travel (kept within the ends); "scroll" is
    /// sent only with doUpdate.
    void scrollTo(double value, bool doUpdate = false);
    const std::string& orientation() const { return _orientation; }

    /// Finds "track" and "button" (throws runtime::Error without either) and listens to both.
    void init() override;
    void dispose() override;
    /// Reads "orientation", then the sprite base's keys, which end in init.
    void setupFromLayout(const Value& itemDescriptor) override;
    /// While the button is held (and the bar is enabled and not culled), places it and sends
    /// "scroll".
    void onUpdateAfterChildren(double deltaTime) override;

  protected:
    bool isVertical() const { return _orientation == VERTICAL; }
    double travel() const;
    void onTouch(platform::display::Event& event);
    void placeButton(bool sendEvent = true);

    SpriteBase* _track = nullptr;
    ButtonBase* _button = nullptr;
    std::optional<platform::display::Point> _scrollPos;
    bool _enabled = false;
    std::string _orientation = VERTICAL;
};

} // namespace tindrel::ui::widget
