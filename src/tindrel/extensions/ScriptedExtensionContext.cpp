/*
 * Records calls and answers them from a table of functions keyed by name. Fixed values and
 * computed answers share that table, so the last one set for a name wins.
 */
#include "tindrel/extensions/ScriptedExtensionContext.hpp"

namespace tindrel::extensions {

using platform::runtime::Value;
using platform::runtime::ValueList;

Value ScriptedExtensionContext::call(const std::string& name, const ValueList& args)
{
    // Recorded before the lookup, so calls without a scripted answer, which give null, also appear
    // in the transcript.
    _calls.push_back({name, args});
    const auto it = _answers.find(name);
    return it == _answers.end() ? Value() : it->second(args);
}

void ScriptedExtensionContext::answer(const std::string& name, Value value)
{
    // Wraps the value in a function that ignores its arguments.
    _answers[name] = [value](const ValueList&) { return value; };
}

void ScriptedExtensionContext::answerWith(const std::string& name, Answerer answerer)
{
    _answers[name] = std::move(answerer);
}

std::vector<std::string> ScriptedExtensionContext::lines() const
{
    std::vector<std::string> out;
    out.reserve(_calls.size());
    for (const auto& c : _calls)
        out.push_back(c.name + " " + Value::fromList(c.args).dump());
    return out;
}

} // namespace tindrel::extensions
