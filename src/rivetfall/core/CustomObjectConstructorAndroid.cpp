/*
 * Pairs each registry name with a function that makes that registry, so a registry can be chosen
 * by name.
 */
#include "rivetfall/core/CustomObjectConstructorAndroid.hpp"

namespace rivetfall::core {

void CustomObjectConstructorAndroid::addObjectConstructorClasses()
{
    // Passing a function builds no registry by itself. Each run of it makes a new object, whose
    // constructor fills the whole class table.
    addObjectConstructorClass("CustomObjectConstructorCore", [] { return std::make_shared<CustomObjectConstructorCore>(); });
    addObjectConstructorClass(CLASS_NAME, [] { return std::make_shared<CustomObjectConstructorAndroid>(); });
}

} // namespace rivetfall::core
