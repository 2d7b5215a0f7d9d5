/*
 * Runs caller-supplied functions as one step, choosing between two modes by whether _function is
 * set. In list mode the step completes after the last function returns. In argument mode start()
 * first swaps each placeholder in _args for a callback, and whether it found one decides who calls
 * complete().
 */
#include "tindrel/core/action/BasicFunctionAction.hpp"

#include "platform/runtime/Error.hpp"

namespace tindrel::core::action {

using platform::runtime::Value;

namespace {
struct Placeholder : platform::runtime::Object {};
} // namespace

const Value& BasicFunctionAction::CALLBACK_PLACEHOLDER()
{
    static const Value marker(std::make_shared<Placeholder>());
    return marker;
}

BasicFunctionAction::BasicFunctionAction(std::vector<std::function<void()>> functions) : _functions(std::move(functions))
{
    if (_functions.empty())
        throw platform::runtime::Error("BasicFunctionAction needs at least one function");
}

BasicFunctionAction::BasicFunctionAction(Function function, Arguments args)
    : _function(std::move(function)), _args(std::move(args))
{
    if (!_function)
        throw platform::runtime::Error("BasicFunctionAction needs at least one function");
}

std::shared_ptr<BasicFunctionAction>
BasicFunctionAction::withCallback(std::function<void(std::function<void()> done)> function)
{
    // The wrapped function sits behind a one-argument list holding the marker; by the time the
    // lambda runs, start() has put a CompletionCallback at index 0. Capturing done by value keeps
    // that object alive for as long as the function keeps its callback.
    return std::make_shared<BasicFunctionAction>(
        [function = std::move(function)](const Arguments& args) {
            const auto done = args.at(0).asObject<CompletionCallback>();
            function([done] { (*done)(); });
        },
        Arguments{CALLBACK_PLACEHOLDER()});
}

void BasicFunctionAction::start()
{
    Action::start();
    if (!_function) {
        for (const auto& f : _functions)
            f();
        complete();
        return;
    }
    bool waitsForCallback = false;
    for (auto& arg : _args) {
        if (arg.sameRef(CALLBACK_PLACEHOLDER())) {
            // The completion callback holds the action weakly: a callback kept after the
            // action is gone does nothing.
            std::weak_ptr<platform::runtime::Object> weak = weak_from_this();
            arg = Value(std::make_shared<CompletionCallback>([weak] {
                if (auto me = std::dynamic_pointer_cast<BasicFunctionAction>(weak.lock()))
                    me->complete();
            }));
            // Set before the call below, so a function that calls back at once completes the step
            // only through its callback.
            waitsForCallback = true;
        }
    }
    _function(_args);
    if (!waitsForCallback)
        complete();
}

} // namespace tindrel::core::action
