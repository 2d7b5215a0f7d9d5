#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rivetfall/ui/widget/BotLabItemPanel.hpp"

namespace rivetfall::ui::widget {

/// The Bot Lab's equipment tab: the pieces the player owns that the active robot can wear at
/// the shown point (unworn, or worn by this robot at exactly this point), in the order they
/// were acquired, as BotLabInventoryItem cards. A robot's own base pieces are never listed.
/// With nothing to list it says why: nothing fits, or no attach point is unlocked yet.
///
/// Layout: as BotLabItemPanel, and the text "unAvailableText", optional.
class BotLabInventoryPanel : public BotLabItemPanel {
  public:
    static inline const std::string EMPTY_TEXT = "BOTLAB_SKILL_EMPTY";
    static inline const std::string UNAVAILABLE_TEXT = "BOTLAB_SKILL_UNAVAILABLE";

    std::string qualifiedClassName() const override { return PACKAGE + "::BotLabInventoryPanel"; }

    void init() override;
    void dispose() override;

    /// The point shown already: rebuilds only when a sale or purchase is pending. Another point:
    /// as the base, with the arrows shown when more than one point is unlocked.
    void showAttachmentPoint(const std::optional<std::string>& point) override;

  protected:
    std::vector<Record> getDisplayData() override;
    void setupDisplay(const std::vector<Record>& list) override;
    Card createDisplayItem(const Record& record) override;
    /// For an equipment kind: the first card of a piece of that kind.
    Card findDisplayItem(const Record& record) const override;
    void highlightItemDisplay(tindrel::ui::SpriteBase& card) override;

  private:
    std::shared_ptr<tindrel::ui::widget::TextField> _unAvailableText;
};

} // namespace rivetfall::ui::widget
