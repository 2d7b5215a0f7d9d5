#pragma once
#include <string>

#include "tindrel/core/action/WaitForEventAction.hpp"

namespace tindrel::core::action {

/// Waits until the named screen layer becomes the top layer ("SCREEN_LAYER_REVEALED" for that
/// layer; reveals of other layers are ignored). Its written form is its base's, without the
/// layer name.
class WaitForScreenRevealedAction : public WaitForEventAction {
public:
    explicit WaitForScreenRevealedAction(std::string layerName);

    std::string qualifiedClassName() const override { return PACKAGE + "::WaitForScreenRevealedAction"; }
    const std::string& layerName() const { return _layerName; }

protected:
    void onEvent(platform::display::Event& event) override;

private:
    std::string _layerName;
};

} // namespace tindrel::core::action
