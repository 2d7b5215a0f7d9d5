#pragma once
#include <memory>
#include <string>

#include "tindrel/data/LayoutData.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"

namespace tindrel::ui::widget {

/// A button whose every state is a whole layout of its own ("upStateLayout" required; a state
/// without one shares the up layout), built anew from its record each time the state is
/// entered and added on top. The button owns the tree of the state it shows, and only that one.
class LayoutStateButton : public ButtonBase {
  public:
    std::string qualifiedClassName() const override { return PACKAGE + "::LayoutStateButton"; }

    /// Throws runtime::Error "Sprite ID is missing required paramater: upStateLayout" before
    /// reading any state layout; then makes the five records and runs the button's set-up.
    void setupFromLayout(const Value& itemDescriptor) override;
    void getRequiredProps(std::vector<std::string>& requiredProps) override;

    void setUpState() override;
    void setDownState() override;
    void setHoverState() override;
    void setDisabledState() override;
    void setSelectedState() override;
    /// Disposes the tree shown, builds one from the data and puts it on top; sets the state.
    void setLayoutState(const std::shared_ptr<data::LayoutData>& layoutData, int state);
    /// The root of the tree shown, or null.
    const std::shared_ptr<platform::display::DisplayObject>& currentStateTree() const { return _curState; }

    void dispose() override;
    /// A hit inside the state tree is a hit on the button, since the tree is rebuilt at every
    /// state change.
    platform::display::DisplayObject* hitTest(const Point& localPoint, bool forTouch = false) override;

  private:
    std::shared_ptr<data::LayoutData> _upLayout, _downLayout, _hoverLayout, _selectedLayout, _disabledLayout;
    std::shared_ptr<platform::display::DisplayObject> _curState;
};

} // namespace tindrel::ui::widget
