#pragma once
#include <memory>
#include <string>

#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::ui::widget {

inline const std::string MISSING_CHILD = "Missing layout item [";

/// Throws Error "Missing layout item [<id>] in <owner>.".
[[noreturn]] void throwMissingChild(const std::string& id, const std::string& owner);

/// The child at the id path of a layout-built widget, of the kind its init needs. A layout that
/// lacks it (or holds another kind there) throws Error "Missing layout item [<id>] in <owner>.".
template <class T>
std::shared_ptr<T> requiredChild(const tindrel::ui::SpriteBase& widget, const std::string& id, const std::string& owner)
{
    auto child = widget.getLayoutItem<T>(id);
    if (!child)
        throwMissingChild(id, owner);
    return child;
}

} // namespace rivetfall::ui::widget
