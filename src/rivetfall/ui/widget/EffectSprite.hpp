#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Tween.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::ui::widget {

/// A timed effect built from a layout: it fades in over a tenth of its duration, then fades to
/// its alpha target while drifting down by its vertical translation (up when negative), and
/// then removes and disposes itself and calls its completion. Its tweens run on its own clock.
/// The chain board's strength texts, the tiles' score texts and the battle's centred texts are
/// such effects. Owned by the parent it is activated on until it removes itself.
class EffectSprite : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";

    EffectSprite();
    std::string qualifiedClassName() const override { return PACKAGE + "::EffectSprite"; }

    /// "Mega", "Super", "Big" or "" by the tweakables "actionEffectThreshold_Mega", "_Super" and
    /// "_Big": the first whose value the strength reaches.
    static std::string getSizeNameForStrength(double value);

    void setupFromLayout(const Value& itemDescriptor) override;
    void init() override;
    void dispose() override;

    /// Adds the effect to the parent (at childIndex, or on top for -1), starts its animation,
    /// plays its sound when allowed and shows the kelvo badge, moved down by its offset, when
    /// isKelvo and the effect has one. Callers place the effect before they activate it.
    void activate(tindrel::ui::SpriteBase& parentSprite, int childIndex = -1, bool allowSound = true,
                  std::function<void()> onComplete = {}, bool isKelvo = false);

    double duration() const { return _duration; }
    const std::string& soundName() const { return _soundName; }
    const std::shared_ptr<platform::display::Tween>& firstTween() const { return _tween; }
    bool kelvoShown() const;

  protected:
    virtual void readAnimationDataFromLayout(const Value& itemDescriptor);
    virtual void runAnimation();
    void playSound();
    /// Drops the tween, removes and disposes the effect, then calls the completion.
    void cleanUp();

    std::shared_ptr<platform::display::Tween> _tween;
    double _duration = 1.0;
    std::string _transitionType = "linear";
    double _alphaTarget = 0.0;
    std::shared_ptr<tindrel::ui::SpriteBase> _kelvoSprite;
    double _kelvoSpriteOffset = 0.0;
    double _verticalTranslation = 0.0;
    std::string _soundName;
    std::function<void()> _onComplete;
};

} // namespace rivetfall::ui::widget
