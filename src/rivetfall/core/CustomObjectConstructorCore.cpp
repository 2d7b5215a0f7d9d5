/*
 * Fills the game's registry during construction, by handing it each class description from
 * GameClassTypes::all().
 */
#include "rivetfall/core/CustomObjectConstructorCore.hpp"

#include "rivetfall/core/GameClassTypes.hpp"

namespace rivetfall::core {

CustomObjectConstructorCore::CustomObjectConstructorCore()
{
    // The loop keeps the returned vector alive until it ends. Its elements belong to nobody else,
    // so each can be moved into the registry, in list order.
    for (auto& type : GameClassTypes::all())
        registerClassType(std::move(type));
}

} // namespace rivetfall::core
