#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Point.hpp"
#include "platform/display/Touch.hpp"
#include "platform/display/TouchEvent.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {

/// The engine's touch button: one texture per state (up, hover, down, selected, disabled),
/// shown as the sprite's image child, and the event "triggered" (on the button, no data, not
/// bubbling) when a press that began on it is released over it, or, by its trigger phase, at
/// the start of a touch or on hover. A press is cancelled once the button has moved 20 points
/// or more on the stage, so that buttons inside a scrolling container do not fire after a drag.
///
/// The button owns its state image (a new one for every state change); the textures belong to
/// whoever loaded them.
class ButtonBase : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";
    static inline const std::string TRIGGERED = "triggered";
    static inline const std::string PHASE_BEGAN = "began";
    static inline const std::string PHASE_ENDED = "ended";
    static inline const std::string PHASE_HOVER = "hover";

    std::string qualifiedClassName() const override { return PACKAGE + "::ButtonBase"; }

    /// A release triggers even when the touch ends outside the button.
    bool ignoreReleasePos = false;
    /// After a trigger, the touch event travels no further up the display tree.
    bool stopTouchPropogation = false;

    /// Whether the engine runs on a mobile device, where no pointer hovers; start-up sets it
    /// from the engine settings. Off by default.
    static bool isMobile() { return s_isMobile; }
    static void setIsMobile(bool value) { s_isMobile = value; }

    const std::string& triggerPhase() const { return _triggerPhase; }
    /// Takes exactly "began", "ended" or "hover"; any other value keeps the phase.
    void setTriggerPhase(const std::string& value);
    bool selected() const { return _selected; }
    void setSelected(bool value);
    bool isMouseDown() const { return _isMouseDown; }
    /// The number of the state whose look is shown.
    int state() const { return _state; }

    // Each replaces one state's texture and shows it when the button is in that state now.
    void setUpAsset(const std::string& name);
    void setHoverAsset(const std::string& name);
    void setSelectedAsset(const std::string& name);
    void setDownAsset(const std::string& name);
    void setDissabledAsset(const std::string& name);

    bool enabled() const { return _enabled; }
    /// On: listens for touches again and shows up (also when selected). Off: no touch rule runs
    /// at all, a press in progress is released without a trigger and the disabled look shows.
    void setEnabled(bool value);

    void dispose() override;
    void init() override;

    void refreshState();
    virtual void setUpState();
    virtual void setSelectedState();
    virtual void setHoverState();
    virtual void setDownState();
    virtual void setDisabledState();

    /// Reads the button's keys, then the sprite base's (whose "asset" and image keys have no
    /// effect on a button), which end in init.
    void setupFromLayout(const Value& itemDescriptor) override;
    /// Returns a hovered button to up once the pointer is no longer over it; nothing else.
    void onUpdateBeforeChildren(double deltaTime) override;
    /// A hit on the state image is a hit on the button: every state change replaces the image,
    /// and a touch must not lose its target to that mid-press.
    platform::display::DisplayObject* hitTest(const Point& localPoint, bool forTouch = false) override;

  protected:
    static constexpr int STATE_UP = 0;
    static constexpr int STATE_HOVER = 1;
    static constexpr int STATE_DOWN = 2;
    static constexpr int STATE_SELECTED = 3;
    static constexpr int STATE_DISABLED = 4;

    virtual void onTouch(platform::display::Event& event);
    virtual bool canTrigger(const platform::display::Touch& touch) const;
    void playPressButtonSound();
    void playReleaseButtonSound();
    bool isMouseOverButton(const platform::display::Touch& touch) const;
    /// Shows a new image of the texture (sized where the size is a number) and sets the state
    /// number; an absent or empty name changes nothing. Throws runtime::Error "ButtonBase ::
    /// Texture [ name ] is null! [...]" for a texture the assets lack, leaving the button as it was.
    virtual void setState(const std::optional<std::string>& textureName, double width, double height, int state);

    /// The stage position of the point at the button's own x and y in its own space.
    platform::display::Point referencePosition() const;
    /// Takes the reference position again and marks the press as moved once it is 20 points
    /// or more away, on either axis, from the one taken when the press began.
    void checkMoved();
    void startListening();
    void stopListening();

    int _state = STATE_UP;
    bool _enabled = true;
    bool _selected = false;
    bool _isMouseDown = false;
    bool _hasMoved = false;
    std::string _triggerPhase;
    std::shared_ptr<platform::display::Touch> _currentTouch;
    std::optional<std::string> _upTextureName, _hoverTextureName, _downTextureName, _selectedTextureName,
        _disabledTextureName;
    std::optional<std::string> _pressSoundFile, _releaseSoundFile;
    bool _useScrollingBehaviour = true;
    std::optional<platform::display::Point> _referencePosition;
    const double _pixelsBeforeScrolling = 20;
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    double _upWidth = NaN, _upHeight = NaN, _downWidth = NaN, _downHeight = NaN, _hoverWidth = NaN,
           _hoverHeight = NaN, _selectedWidth = NaN, _selectedHeight = NaN, _disabledWidth = NaN,
           _disabledHeight = NaN;

  private:
    static inline bool s_isMobile = false;
    bool _listening = false;
};

} // namespace tindrel::ui::widget
