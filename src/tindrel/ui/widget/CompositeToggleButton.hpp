#pragma once
#include <string>

#include "tindrel/ui/widget/ToggleButton.hpp"

namespace tindrel::ui::widget {

/// A toggle whose looks are whole child sprites, one per state ("upSlice" required,
/// "downSlice", "hoverSlice", "selectedSlice" and "disabledSlice" optional), instead of
/// textures. A state sprite may hold an icon "btnIcon" that shows the "downAsset" texture
/// while the toggle is on and the "upAsset" one while it is off. The state sprites are the
/// button's children, pointed to here.
class CompositeToggleButton : public ToggleButton {
  public:
    static inline const std::string MISSING_UP_SLICE =
        "You must specify a sprite called upSlice. The rest are optional.";

    std::string qualifiedClassName() const override { return PACKAGE + "::CompositeToggleButton"; }

    /// Finds and hides the state sprites (throws runtime::Error MISSING_UP_SLICE without
    /// "upSlice"), runs the toggle's init and puts the label back on top.
    void init() override;

    void setUpState() override;
    void setSelectedState() override;
    void setHoverState() override;
    void setDownState() override;
    void setDisabledState() override;

  protected:
    /// Puts other sprites in the places of "upSlice" and "downSlice" (null keeps one): the one
    /// showing now hands its visibility to its replacement, and the state stays.
    void replaceStateSlices(SpriteBase* up, SpriteBase* down);

  private:
    void showSlice(SpriteBase* slice, int state);
    SpriteBase* findSlice(const std::string& id);

    SpriteBase* _upSlice = nullptr;
    SpriteBase* _downSlice = nullptr;
    SpriteBase* _hoverSlice = nullptr;
    SpriteBase* _selectedSlice = nullptr;
    SpriteBase* _disabledSlice = nullptr;
    SpriteBase* _activeSlice = nullptr;
};

} // namespace tindrel::ui::widget
