#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/Value.hpp"

namespace tindrel::ui::tooltips {

/// One registration: what a target's tooltip says and where it goes.
struct TooltipData {
    /// Called every frame for a new text; with the argument list when one was registered.
    using UpdateCallback = std::function<std::string(const platform::runtime::Value* args)>;

    TooltipData(std::string text, bool followMouse, std::string position, UpdateCallback updateCallback = nullptr,
                std::optional<platform::runtime::Value> updateCallbackArgs = std::nullopt)
        : text(std::move(text)), followMouse(followMouse), position(std::move(position)),
          updateCallback(std::move(updateCallback)), updateCallbackArgs(std::move(updateCallbackArgs))
    {
    }

    std::string text;
    bool followMouse;
    /// "up", "down", "left" or "right"; anything else puts the tooltip's corner on the anchor.
    std::string position;
    UpdateCallback updateCallback;
    std::optional<platform::runtime::Value> updateCallbackArgs;
};

} // namespace tindrel::ui::tooltips
