#pragma once
#include <string>
#include <vector>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// The battle board highlights (or clears the highlight of) the tiles of the listed types.
class HighlightTilesAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    HighlightTilesAction(bool highlight, platform::runtime::Value tileTypes);
    std::string qualifiedClassName() const override { return PACKAGE + "::HighlightTilesAction"; }
    void start() override;
    const std::vector<int>& tileTypes() const { return _tileTypes; }

  private:
    bool _highlight = false;
    std::vector<int> _tileTypes;
};

} // namespace rivetfall::core::action
