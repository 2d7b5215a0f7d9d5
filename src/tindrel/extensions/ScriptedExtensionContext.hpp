#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tindrel/extensions/ExtensionContext.hpp"

namespace tindrel::extensions {

/// A context whose native half is a test: it keeps a transcript of every call, answers calls as
/// it was told, and sends the status events the test asks for.
class ScriptedExtensionContext : public ExtensionContext {
  public:
    struct Call {
        std::string name;
        platform::runtime::ValueList args;
    };
    using Answerer = std::function<platform::runtime::Value(const platform::runtime::ValueList& args)>;

    explicit ScriptedExtensionContext(std::string extensionId = "", std::string contextType = "")
        : _extensionId(std::move(extensionId)), _contextType(std::move(contextType))
    {
    }

    platform::runtime::Value call(const std::string& name, const platform::runtime::ValueList& args = {}) override;

    /// Every later call of that name answers the value.
    void answer(const std::string& name, platform::runtime::Value value);
    /// Every later call of that name answers what the function makes of its arguments.
    void answerWith(const std::string& name, Answerer answerer);
    /// Sends a status event to the context's follower.
    void sendStatus(const std::string& code, std::optional<std::string> level = std::nullopt)
    {
        dispatchStatus({code, std::move(level)});
    }

    const std::vector<Call>& calls() const { return _calls; }
    /// The transcript, one line per call: the name and its arguments as a JSON list,
    /// such as `purchaseProduct ["gems_1",1]`.
    std::vector<std::string> lines() const;
    void clear() { _calls.clear(); }
    const std::string& extensionId() const { return _extensionId; }
    const std::string& contextType() const { return _contextType; }

  private:
    std::string _extensionId;
    std::string _contextType;
    std::vector<Call> _calls;
    std::map<std::string, Answerer> _answers;
};

} // namespace tindrel::extensions
