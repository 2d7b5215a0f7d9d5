#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/widget/ToggleButton.hpp"

namespace tindrel::ui::widget {

/// Turns its toggle children into one radio group: a member switched on by touch switches the
/// others off and then calls the function registered for it. Members join through addChild
/// (the layout builder adds children that way) and leave when removed. The container owns its
/// children as any sprite does; the member list points to them.
class ToggleContainer : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";

    std::string qualifiedClassName() const override { return PACKAGE + "::ToggleContainer"; }

    /// Drops every "triggered" listener of each member (not only the container's), then
    /// disposes as a sprite.
    void dispose() override;
    /// A toggle becomes a member: radio behaviour on, trigger-on-down off.
    std::shared_ptr<platform::display::DisplayObject>
    addChild(std::shared_ptr<platform::display::DisplayObject> child) override;
    /// A toggle leaves the group; a function registered for its name stays.
    std::shared_ptr<platform::display::DisplayObject> removeChildAt(int index, bool dispose = false) override;
    /// Switches the member "widget_" + id on and every other off, silently; an id that names
    /// no member switches all off.
    void selectButton(const std::string& id);
    /// Records the function for the member "widget_" + id; ignored when there is none yet.
    void addCallback(const std::string& id, std::function<void()> callback);

  protected:
    void onToggle(platform::display::Event& event);

  private:
    struct Member {
        std::string name;
        ToggleButton* toggle;
    };
    // In the order of joining.
    std::vector<Member> _toggleButtons;
    std::vector<std::pair<std::string, std::function<void()>>> _callbacks;
};

} // namespace tindrel::ui::widget
