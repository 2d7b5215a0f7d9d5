/*
 * Hands out the installed object constructor, builds objects with it and sets the background
 * colour. createObject goes through objectConstructor, so it throws the same Error while none is
 * installed.
 */
#include "tindrel/Engine.hpp"

#include "platform/display/Framework.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/ObjectConstructor.hpp"

namespace tindrel {

core::ObjectConstructor& Engine::objectConstructor()
{
    if (!s_objectConstructor)
        throw platform::runtime::Error("The engine has no object constructor yet");
    return *s_objectConstructor;
}

void Engine::setObjectConstructor(std::shared_ptr<core::ObjectConstructor> constructor)
{
    s_objectConstructor = std::move(constructor);
}

std::shared_ptr<platform::runtime::Object> Engine::createObject(const platform::runtime::Value& descriptor)
{
    return objectConstructor().create(descriptor);
}

void Engine::setBgColor(std::uint32_t color)
{
    if (auto* framework = platform::display::Framework::current())
        framework->stage()->setColor(color);
    // Only the low 24 bits go to the native stage, 0xFF102030 becoming 0x102030; the framework's
    // stage gets the value unchanged.
    if (s_properties && s_properties->nativeStage())
        s_properties->nativeStage()->color = color & 0xFFFFFF;
}

} // namespace tindrel
