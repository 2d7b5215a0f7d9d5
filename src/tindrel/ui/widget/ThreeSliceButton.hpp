#pragma once
#include <string>

#include "tindrel/ui/widget/TextButtonBase.hpp"
#include "tindrel/ui/widget/ThreeSliceSprite.hpp"

namespace tindrel::ui::widget {

/// A text button whose states are three-slice sprites among its children ("upSlice" required,
/// "downSlice", "hoverSlice", "selectedSlice" and "disabledSlice" optional), sized by the
/// per-state size keys, so that one design stretches to any width. Exactly one slice shows at
/// a time. The slices are the button's children, pointed to here.
class ThreeSliceButton : public TextButtonBase {
  public:
    static inline const std::string MISSING_UP_SLICE =
        "You must specify a ThreeSlice called upSlice. The rest are optional.";

    std::string qualifiedClassName() const override { return PACKAGE + "::ThreeSliceButton"; }

    /// Hides and sizes the slices (throws runtime::Error MISSING_UP_SLICE without a
    /// three-slice "upSlice"), then the text button's init.
    void init() override;
    void cull() override;
    void unCull() override;

    void setUpState() override;
    void setSelectedState() override;
    void setHoverState() override;
    void setDownState() override;
    void setDisabledState() override;

  private:
    ThreeSliceSprite* prepare(const std::string& id, double width, double height);
    void showSlice(ThreeSliceSprite* slice, int state);

    ThreeSliceSprite* _upSlice = nullptr;
    ThreeSliceSprite* _downSlice = nullptr;
    ThreeSliceSprite* _hoverSlice = nullptr;
    ThreeSliceSprite* _selectedSlice = nullptr;
    ThreeSliceSprite* _disabledSlice = nullptr;
    ThreeSliceSprite* _activeSlice = nullptr;
};

} // namespace tindrel::ui::widget
