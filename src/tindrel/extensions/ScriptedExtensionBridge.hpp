#pragma once
#include <map>
#include <memory>
#include <string>

#include "tindrel/extensions/ScriptedExtensionContext.hpp"

namespace tindrel::extensions {

/// A bridge for tests that has the extensions it was told to have: each provided id gets one
/// scripted context, handed out at every creation; any other id answers none.
class ScriptedExtensionBridge : public IExtensionBridge {
  public:
    /// Makes the extension of that id available and gives its context.
    std::shared_ptr<ScriptedExtensionContext> provide(const std::string& extensionId);
    /// The context of a provided id, or null.
    std::shared_ptr<ScriptedExtensionContext> context(const std::string& extensionId) const;

    std::shared_ptr<ExtensionContext> createExtensionContext(const std::string& extensionId,
                                                             const std::string& contextType) override;

  private:
    std::map<std::string, std::shared_ptr<ScriptedExtensionContext>> _contexts;
};

} // namespace tindrel::extensions
