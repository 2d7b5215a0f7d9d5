#pragma once
#include <memory>
#include <string>

#include "platform/display/Event.hpp"
#include "platform/display/Tween.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {
class AnimatedSprite;
class ProgressBar;
class TextField;
} // namespace tindrel::ui::widget

namespace rivetfall::ui::widget {

/// What the battle's health and shield bars share: a copy of one robot's value and maximum that
/// follows the robot's change events of its player id (the meter never reads the robot; the robot
/// slot brings it back in line with setTo), two bars of the layout ("meter" in front, "preview"
/// behind) showing value over maximum, the value as "37 / 120", a white flash on a loss and the
/// gain effect on anything else, and the forecast of the chain being drawn, which each kind reads
/// in its own way. A value strictly between 0 and 1 is kept as 1, so a robot that still lives
/// never shows 0; a maximum of 0 (a robot without a shield) shows empty bars.
///
/// Ownership: the meter owns its children (the flashes among them while they fade) and its
/// tweens and delayed calls; it listens on the global bus from init until dispose.
class BattleMeter : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static inline const std::string METER_CHILD = "meter";
    static inline const std::string PREVIEW_CHILD = "preview";
    static constexpr double FLASH_SECONDS = 0.25;
    static constexpr double GAIN_EFFECT_SECONDS = 0.8;

    /// Reads the layout points "flashPosition" and "flashSize" ((0, 0) when absent), then the
    /// base keys (ending in init).
    void setupFromLayout(const Value& itemDescriptor) override;
    /// Finds "meter", "preview", the text child and the gain-effect child (hidden), then
    /// listens for the change event and "SELECTION_PREVIEW_CHANGED".
    void init() override;
    void dispose() override;

    /// Binds the meter to a player: the direction both bars fill in ("right" fills from the
    /// left edge, "left" from the right), then setTo.
    void setupForPlayer(int playerId, const std::string& direction, double value, double max);
    /// Both bars show value over maximum; the text follows.
    void setTo(double value, double max);

    int playerId() const { return _playerId; }
    double value() const { return _value; }
    double max() const { return _max; }
    const std::shared_ptr<tindrel::ui::widget::ProgressBar>& meterBar() const { return _meter; }
    const std::shared_ptr<tindrel::ui::widget::ProgressBar>& previewBar() const { return _preview; }
    const std::shared_ptr<tindrel::ui::widget::TextField>& valueText() const { return _text; }
    const std::shared_ptr<tindrel::ui::widget::AnimatedSprite>& gainEffect() const { return _gainEffect; }

    /// The whole parts of value and maximum, truncated toward zero: "37 / 120".
    static std::string textFor(double value, double max);
    /// What a bar shows of value over maximum: 0 for a maximum of 0 or less.
    static double fraction(double value, double max);
    /// A value strictly between 0 and 1 is kept as 1.
    static double kept(double value);

  protected:
    /// changeEvent: the robot's event this kind follows; textChild and gainChild: its children.
    BattleMeter(std::string changeEvent, std::string textChild, std::string gainChild);

    /// Adds the delta, clamped to [0, maximum]; a delta below 0 flashes, any other plays the
    /// gain effect.
    void change(double delta);
    /// The forecast of a preview aimed at this meter's player.
    virtual void forecast(const Value& preview) = 0;
    void showBars(double meterValue, double previewValue);
    void playLossFlash();
    void playGainEffect();

  private:
    void onChangeEvent(platform::display::Event& event);
    void onPreviewEvent(platform::display::Event& event);
    void refreshText();
    void listen(bool on);

    std::string _changeEvent;
    std::string _textChild;
    std::string _gainChild;
    int _playerId = 0;
    double _value = 0;
    double _max = 1;
    Point _flashPosition;
    Point _flashSize;
    bool _listening = false;
    std::shared_ptr<tindrel::ui::widget::ProgressBar> _meter;
    std::shared_ptr<tindrel::ui::widget::ProgressBar> _preview;
    std::shared_ptr<tindrel::ui::widget::TextField> _text;
    std::shared_ptr<tindrel::ui::widget::AnimatedSprite> _gainEffect;
    std::shared_ptr<platform::display::Tween> _gainHide;
};

} // namespace rivetfall::ui::widget
