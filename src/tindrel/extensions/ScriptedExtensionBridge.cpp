/*
 * Keeps one scripted context per extension id, so a test and the code it drives share the same
 * object.
 */
#include "tindrel/extensions/ScriptedExtensionBridge.hpp"

namespace tindrel::extensions {

std::shared_ptr<ScriptedExtensionContext> ScriptedExtensionBridge::provide(const std::string& extensionId)
{
    // A new id inserts a null pointer, filled through this reference; a repeated id gets its
    // existing context.
    auto& context = _contexts[extensionId];
    if (!context)
        context = std::make_shared<ScriptedExtensionContext>(extensionId);
    return context;
}

std::shared_ptr<ScriptedExtensionContext> ScriptedExtensionBridge::context(const std::string& extensionId) const
{
    // Uses find because operator[] would add an entry for an unknown id.
    const auto it = _contexts.find(extensionId);
    return it == _contexts.end() ? nullptr : it->second;
}

std::shared_ptr<ExtensionContext> ScriptedExtensionBridge::createExtensionContext(const std::string& extensionId,
                                                                                  const std::string&)
{
    // The context type is ignored.
    return context(extensionId);
}

} // namespace tindrel::extensions
