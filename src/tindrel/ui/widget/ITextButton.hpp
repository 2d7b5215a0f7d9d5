#pragma once
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel::ui::widget {

/// What callers such as the dialog base need of a button with a label, whatever its class.
class ITextButton {
  public:
    virtual ~ITextButton() = default;
    /// The label shows the translated id, with each "{name}" replaced by the member of that
    /// name of `inserts` when inserts are given.
    virtual void setTextId(const std::string& id, const platform::runtime::Value& inserts = {}) = 0;
    virtual std::string getText() const = 0;
};

} // namespace tindrel::ui::widget
