#pragma once
#include "tindrel/core/ObjectConstructor.hpp"

namespace rivetfall::core {

/// The game's object constructor: the engine's classes and then every game class that data
/// and layout files may name (GameClassTypes), under "com.quorvane.rivetfall.<package>.<Class>".
/// The table is complete when the constructor returns.
class CustomObjectConstructorCore : public tindrel::core::ObjectConstructor {
public:
    CustomObjectConstructorCore();
};

} // namespace rivetfall::core
