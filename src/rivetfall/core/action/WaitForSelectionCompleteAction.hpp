#pragma once
#include <string>
#include <vector>

#include "tindrel/core/action/WaitForEventAction.hpp"

namespace rivetfall::core::action {

/// Waits for the first finished chain of one player that matches the names: an element name
/// ("fire", "water", "nature", "neutral") stands for elemental tiles of that element, a tile
/// type name for that type ("elemental" accepts every element). One type matches chains of
/// that type; two or more match a completed combo of exactly those types. Every elemental tile
/// of the chain must have the required element; without any element restriction a chain with
/// an elemental tile never matches.
class WaitForSelectionCompleteAction : public tindrel::core::action::WaitForEventAction {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";
    static inline const std::string TWO_ELEMENTS = "Cannot have two element kinds.";
    static inline const std::string INVALID_NAME =
        "Invalid type name passed to WaitForSelectionCompleteAction constructor.";
    /// No element restriction.
    static constexpr int NO_ELEMENT = -1;

    /// Throws Error with TWO_ELEMENTS or INVALID_NAME.
    WaitForSelectionCompleteAction(int playerId, platform::runtime::Value tileNames);
    std::string qualifiedClassName() const override { return PACKAGE + "::WaitForSelectionCompleteAction"; }

    const std::vector<int>& tileTypes() const { return _types; }
    int element() const { return _element; }

  protected:
    void onEvent(platform::display::Event& event) override;

  private:
    int _playerId = 0;
    std::vector<int> _types;
    int _element = NO_ELEMENT;
};

} // namespace rivetfall::core::action
