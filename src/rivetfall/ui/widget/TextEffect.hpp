#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "rivetfall/ui/widget/EffectSprite.hpp"

namespace tindrel::ui::widget {
class TextField;
}

namespace rivetfall::ui::widget {

/// An effect whose text is set in code: the score of a removed tile, for one. Its layout must
/// hold the text field "text"; a layout without it fails when the effect is set up.
class TextEffect : public EffectSprite {
  public:
    static inline const std::string MISSING_TEXT = "A text effect needs its text field: ";

    std::string qualifiedClassName() const override { return PACKAGE + "::TextEffect"; }
    void init() override;

    void setTextId(const std::string& stringId, const Value& inserts = {});
    void setText(const std::string& text);
    void setTextColor(std::uint32_t color);
    const std::shared_ptr<tindrel::ui::widget::TextField>& textField() const { return _text; }

  private:
    std::shared_ptr<tindrel::ui::widget::TextField> _text;
};

} // namespace rivetfall::ui::widget
