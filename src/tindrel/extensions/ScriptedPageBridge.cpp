/*
 * Plays the page in both directions: outgoing calls become text lines, and stored callbacks run on
 * request.
 */
#include "tindrel/extensions/ScriptedPageBridge.hpp"

namespace tindrel::extensions {

using platform::runtime::Value;
using platform::runtime::ValueList;

Value ScriptedPageBridge::call(const std::string& function, const ValueList& args)
{
    _lines.push_back(function + " " + Value::fromList(args).dump());
    // Page calls always answer null here.
    return {};
}

void ScriptedPageBridge::addCallback(const std::string& name, PageCallback callback)
{
    _callbacks[name] = std::move(callback);
}

bool ScriptedPageBridge::invoke(const std::string& name, const ValueList& args)
{
    const auto it = _callbacks.find(name);
    if (it == _callbacks.end())
        return false;
    // Runs a copy, so a callback that registers a new one under its own name doesn't destroy the
    // function being executed.
    const auto callback = it->second;
    callback(args);
    return true;
}

} // namespace tindrel::extensions
