#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui {

/// Builds the mission rewards' displays from their layouts through the layout manager and
/// fills their children by id. A reward display the content cannot build is a content error:
/// a layout no loaded layout file defines, a root that is no sprite, or a missing child throws
/// runtime::Error with the layout's and the child's names. The caller owns what it builds.
class RewardDisplayBuilder {
  public:
    /// The error texts, by the layout's name and the child's id.
    static std::string missingLayout(const std::string& layout);
    static std::string notASprite(const std::string& layout);
    static std::string missingTextField(const std::string& layout, const std::string& id);
    static std::string missingSprite(const std::string& layout, const std::string& id);

    explicit RewardDisplayBuilder(std::string layoutName);

    const std::shared_ptr<tindrel::ui::SpriteBase>& display() const { return _display; }

    /// The text field with that id; throws when there is none.
    tindrel::ui::widget::TextField& textField(const std::string& id) const;
    /// The sprite with that id; throws when there is none.
    tindrel::ui::SpriteBase& sprite(const std::string& id) const;

    void setText(const std::string& id, const std::string& text) const { textField(id).setText(text); }
    void setTextId(const std::string& id, const std::string& textId) const { textField(id).setTextId(textId); }
    /// The sprite shows that texture; none clears its image.
    tindrel::ui::SpriteBase& setImage(const std::string& id, const std::optional<std::string>& textureName) const;

    /// The display of that layout with "amountTxt" showing the amount; none for an amount of 0
    /// or below.
    static std::shared_ptr<tindrel::ui::SpriteBase> amountDisplay(const std::string& layoutName, std::int32_t amount);

    /// The icon texture of a power-up type; the converter's follows the element of the active
    /// robot's type. None for a type without icon.
    static std::optional<std::string> powerUpIconName(std::int32_t powerUpType);

    /// An amount as the displays write it: a whole number in decimal.
    static std::string amountText(std::int32_t amount) { return std::to_string(amount); }

  private:
    std::string _layoutName;
    std::shared_ptr<tindrel::ui::SpriteBase> _display;
};

} // namespace rivetfall::ui
