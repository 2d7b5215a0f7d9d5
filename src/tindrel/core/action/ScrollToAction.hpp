#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace tindrel::core::action {

/// Sends a scroll request ("SCROLL_TO" or "SCROLL_BY") on the global event bus and completes.
class ScrollToAction : public Action {
public:
    ScrollToAction(std::string type, double x, bool useX, double y, bool useY, bool animate = false);
    void start() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::ScrollToAction"; }

    double x() const { return _x; }
    double y() const { return _y; }

private:
    std::string _type;
    double _x;
    double _y;
    bool _animate;
};

} // namespace tindrel::core::action
