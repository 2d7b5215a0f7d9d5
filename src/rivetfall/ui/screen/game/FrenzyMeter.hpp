#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/display/Event.hpp"
#include "platform/display/Tween.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::game::meters {
class FrenzyMeterModel;
}

namespace tindrel::ui::widget {
class TextField;
}

namespace rivetfall::ui::screen::game {

/// The kelvo meter on the battle screen ("frenzyMeter"): the view of the kelvo charge that the
/// battle screen owns. Each frame it draws the charge within the current segment in four
/// quarters ("fillImage_0" to "_3", sixteen frames each, in the segment's colour), the caption
/// over the bar ("overlay", in the same colour), the multiplier ("multiplierText", "x" and the
/// number), a flash of the glow ("bonusOn"), a burst and a sound when a higher segment is reached,
/// and the full meter's state: the kelvo caption, the glow lit and the pulsing invitation
/// ("activateImage") until the player touches it. A touch that ends on the full meter starts
/// kelvo mode. A disabled meter (kelvo mode still locked) is hidden. Scripts reach the charge
/// through the meter on the global bus: "FILL_FRENZY_METER" fills it and "FRENZY_UNLOCKED" (the
/// player's record unlocking kelvo mode) enables it.
///
/// The drawn charge eases toward the charge by a tenth of the gap per frame, so the bar fills and
/// drains smoothly.
///
/// Ownership: the meter owns its children, tweens and bursts; the charge belongs to the battle
/// screen and must outlive the binding (unbind or dispose first).
class FrenzyMeter : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.game";
    static inline const std::string OVERLAY_KELVO = "textures/shared/board_FX.atf:kelvo_attack_text";
    static inline const std::string OVERLAY_BONUS = "textures/shared/board_FX.atf:attack_bonus_txt";
    static inline const std::string SEGMENT_FRAME = "textures/shared/board_FX.atf:meter_segment_";
    static inline const std::string SEGMENT_BURST = "particles/coin_burst1.pex";
    static inline const std::string SEGMENT_SOUND = "sounds/Power_Charge_Complete_01.mp3";
    static inline const std::string ACTIVATE_SOUND = "sounds/sfx_superattack_enabled.mp3";
    /// Sent by scripts (the engine's event-sending action) to fill the meter at once.
    static inline const std::string FILL_FRENZY_METER = "FILL_FRENZY_METER";
    static constexpr int QUARTERS = 4;
    static constexpr int FRAMES_PER_QUARTER = 16;
    static constexpr double GLOW_FLASH_SECONDS = 1.0;
    static constexpr double GLOW_LIGHT_SECONDS = 0.5;
    static constexpr double BURST_SECONDS = 0.2;
    static constexpr double PULSE_SECONDS = 0.33;
    static constexpr double PULSE_SCALE = 1.2;

    FrenzyMeter();
    ~FrenzyMeter() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::FrenzyMeter"; }

    /// Finds the eight children (quarters and the invitation hidden, the glow transparent),
    /// handles touches on the meter and listens for "FILL_FRENZY_METER" and "FRENZY_UNLOCKED".
    void init() override;
    void dispose() override;
    void onUpdateBeforeChildren(double deltaTime) override;

    void bind(rivetfall::game::meters::FrenzyMeterModel& model);
    void unbind();
    /// Empties the bound charge and leaves kelvo mode, announcing nothing.
    void reset();
    /// Brings the look in line with the charge (each frame does it too).
    void redraw();

    rivetfall::game::meters::FrenzyMeterModel* model() const { return _model; }
    /// The charge as drawn.
    double representativeValue() const { return _representativeValue; }
    /// The frame (1 to 16) each quarter shows, 0 for a hidden one.
    std::array<int, QUARTERS> quarterFrames() const { return _quarterFrames; }
    /// The frame a quarter shows for the fraction of the current segment that is drawn; 0 when
    /// the quarter is empty.
    static int quarterFrame(int quarter, double segmentFraction);
    /// Whether the invitation to touch pulses.
    bool pulsing() const { return _pulse != nullptr; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& overlay() const { return _overlay; }
    /// The caption's picture once the meter has been full; empty before (the layout's own).
    const std::string& overlayImage() const { return _overlayImage; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& glow() const { return _bonusOn; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& activateImage() const { return _activateImage; }
    const std::shared_ptr<tindrel::ui::widget::TextField>& multiplierText() const { return _multiplierText; }

  private:
    void onTouch(platform::display::Event& event);
    void onFill(platform::display::Event& event);
    void onUnlocked(platform::display::Event& event);
    void listen(bool on);
    void followSegment(int index);
    void followFullState();
    void drawBar();
    void startPulse();
    void stopPulse();
    void dropGlowTween();
    void glowTo(double alpha, double seconds, double from);

    rivetfall::game::meters::FrenzyMeterModel* _model = nullptr;
    double _representativeValue = 0;
    int _shownIndex = -1;
    bool _shownActive = false;
    bool _shownEngaged = false;
    std::string _overlayImage;
    std::array<int, QUARTERS> _quarterFrames{};
    std::shared_ptr<tindrel::ui::SpriteBase> _overlay;
    std::array<std::shared_ptr<tindrel::ui::SpriteBase>, QUARTERS> _fillImages;
    std::shared_ptr<tindrel::ui::SpriteBase> _bonusOn;
    std::shared_ptr<tindrel::ui::widget::TextField> _multiplierText;
    std::shared_ptr<tindrel::ui::SpriteBase> _activateImage;
    std::shared_ptr<platform::display::Tween> _glowTween;
    std::shared_ptr<platform::display::Tween> _pulse;
    bool _listening = false;
};

} // namespace rivetfall::ui::screen::game
