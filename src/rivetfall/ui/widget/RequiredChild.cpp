/*
 * Raises the error for requiredChild() out of line, so its header needs no error include.
 */
#include "rivetfall/ui/widget/RequiredChild.hpp"

#include "platform/runtime/Error.hpp"

namespace rivetfall::ui::widget {

void throwMissingChild(const std::string& id, const std::string& owner)
{
    throw platform::runtime::Error(MISSING_CHILD + id + "] in " + owner + ".");
}

} // namespace rivetfall::ui::widget
