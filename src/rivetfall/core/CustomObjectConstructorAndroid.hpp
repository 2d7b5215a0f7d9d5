#pragma once
#include <string>

#include "rivetfall/core/CustomObjectConstructorCore.hpp"

namespace rivetfall::core {

/// The registry class of this build, named by the setting objectConstructorClass; it knows
/// exactly the keys of CustomObjectConstructorCore.
class CustomObjectConstructorAndroid : public CustomObjectConstructorCore {
public:
    static inline const std::string CLASS_NAME = "CustomObjectConstructorAndroid";

    CustomObjectConstructorAndroid() = default;

    /// Makes both game registries known to ObjectConstructor::createNamed under their names.
    static void addObjectConstructorClasses();
};

} // namespace rivetfall::core
