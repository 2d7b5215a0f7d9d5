#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/Callback.hpp"
#include "tindrel/core/action/Action.hpp"

namespace tindrel::core::action {

/// Puts plain function calls into a queue. Several functions are called in order and the step
/// completes; one function is called with its arguments, and when one argument is
/// CALLBACK_PLACEHOLDER it is replaced by a completion callback and the step completes only
/// when that callback is called.
class BasicFunctionAction : public Action {
public:
    /// The completion callback handed to a function in place of the placeholder.
    class CompletionCallback : public platform::runtime::Object {
    public:
        explicit CompletionCallback(std::function<void()> f) : _f(std::move(f)) {}
        void operator()() const
        {
            if (_f)
                _f();
        }

    private:
        std::function<void()> _f;
    };

    using Arguments = std::vector<platform::runtime::Value>;
    using Function = std::function<void(const Arguments&)>;

    /// The marker that stands for the completion callback in an argument list (compared by identity).
    static const platform::runtime::Value& CALLBACK_PLACEHOLDER();

    /// Several functions, each called with no arguments; throws Error when the list is empty.
    explicit BasicFunctionAction(std::vector<std::function<void()>> functions);
    /// One function and its arguments.
    BasicFunctionAction(Function function, Arguments args);
    /// One function that receives the completion callback.
    static std::shared_ptr<BasicFunctionAction> withCallback(std::function<void(std::function<void()> done)> function);

    void start() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::BasicFunctionAction"; }

private:
    std::vector<std::function<void()>> _functions;
    Function _function;
    Arguments _args;
};

} // namespace tindrel::core::action
