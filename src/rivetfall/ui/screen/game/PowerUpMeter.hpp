#pragma once
#include <memory>
#include <string>

#include "platform/display/Event.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::game::meters {
class PowerUpMeterModel;
}

namespace tindrel::ui::widget {
class TextField;
}

namespace rivetfall::ui::widget {
class GlowSpinner;
}

namespace rivetfall::ui::screen::game {

/// One of the player's power-up meters on the battle screen ("powerUpMeter_0" to "_2"): the view
/// of a power-up meter's charge that the battle screen owns. Each frame it draws what the bound
/// charge holds: the fill from the bottom ("fillImage"), the band of the chain being drawn just
/// above it ("previewImage"), the slot's power-up icon ("iconOverlay"), the ready button and its
/// spinning glow ("buttonImage", "itemGlow") while a use is ready, and the ready uses over the
/// owned count ("amountText"), or the empty text when the player owns none. A touch that ends on
/// the meter spends a ready use. A slot the player does not own takes the locked picture and is
/// hidden; so is a meter with nothing bound. It hands the bound charge what reaches it on the
/// global bus: the board's "SELECTION_PREVIEW_CHANGED" and the scripts' "FILL_POWERUP_METER"
/// {playerId 0}.
///
/// Ownership: the meter owns its children; the charge belongs to the battle screen and must
/// outlive the binding (unbind or dispose first).
class PowerUpMeter : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.game";
    static inline const std::string LOCKED_IMAGE = "textures/shared/board_FX.atf:powerup_meter_locked";
    static inline const std::string EMPTY_TEXT = "POWERUP_EMPTY";
    static inline const std::string SPEND_SOUND = "sounds/Power_Charge_Complete_01.mp3";
    /// Sent by scripts (the engine's event-sending action) with {playerId: 0} to ready a use.
    static inline const std::string FILL_POWERUP_METER = "FILL_POWERUP_METER";

    PowerUpMeter();
    ~PowerUpMeter() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::PowerUpMeter"; }

    /// Reads "powerUpMeterIndex" (default 0), then the base keys (ending in init).
    void setupFromLayout(const Value& itemDescriptor) override;
    /// Finds the six children, hides the button and the glow, takes the fill's height, handles
    /// touches on the meter and listens for "SELECTION_PREVIEW_CHANGED" and "FILL_POWERUP_METER".
    void init() override;
    void dispose() override;
    void onUpdateBeforeChildren(double deltaTime) override;

    /// The slot's look for its owner: whether the player owns the slot and the owner robot's
    /// element (which chooses the converter's icon).
    void setupForPlayer(int ownerPlayerId, bool active, int element);
    void bind(rivetfall::game::meters::PowerUpMeterModel& model);
    void unbind();
    /// Charges the bound meter by an energy chain's strength.
    void add(double value);
    /// Draws what the bound charge holds now (each frame does it too).
    void redraw();

    int meterIndex() const { return _meterIndex; }
    int playerId() const { return _ownerPlayerId; }
    bool active() const { return _active; }
    int element() const { return _element; }
    rivetfall::game::meters::PowerUpMeterModel* model() const { return _model; }
    double meterHeight() const { return _meterHeight; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& fillImage() const { return _fillImage; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& previewImage() const { return _previewImage; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& iconOverlay() const { return _iconOverlay; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& buttonImage() const { return _buttonImage; }
    const std::shared_ptr<tindrel::ui::widget::TextField>& amountText() const { return _amountText; }

  private:
    void onTouch(platform::display::Event& event);
    void onPreview(platform::display::Event& event);
    void onFill(platform::display::Event& event);
    void listen(bool on);
    void showIcon();

    int _meterIndex = -1;
    int _ownerPlayerId = -1;
    int _element = -1;
    bool _active = false;
    int _iconType = -2;
    int _iconElement = -2;
    double _meterHeight = 0;
    double _meterWidth = 0;
    double _previewWidth = 0;
    rivetfall::game::meters::PowerUpMeterModel* _model = nullptr;
    std::shared_ptr<tindrel::ui::SpriteBase> _previewImage;
    std::shared_ptr<tindrel::ui::SpriteBase> _fillImage;
    std::shared_ptr<tindrel::ui::SpriteBase> _iconOverlay;
    std::shared_ptr<tindrel::ui::SpriteBase> _buttonImage;
    std::shared_ptr<rivetfall::ui::widget::GlowSpinner> _itemGlow;
    std::shared_ptr<tindrel::ui::widget::TextField> _amountText;
    bool _listening = false;
};

} // namespace rivetfall::ui::screen::game
