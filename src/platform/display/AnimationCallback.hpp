#pragma once
#include "platform/runtime/Callback.hpp"
#include "platform/runtime/Value.hpp"

namespace platform::display {

/// A callback of a tween or delayed call: a plain function, or one that takes the arguments
/// stored with it. Like every callback it holds its owner weakly.
struct AnimationCallback {
    using WithArgs = runtime::Callback<const runtime::ValueList&>;

    runtime::Function plain;
    WithArgs withArgs;
    runtime::ValueList args;

    AnimationCallback() = default;
    AnimationCallback(runtime::Function f) : plain(std::move(f)) {}
    AnimationCallback(WithArgs f, runtime::ValueList arguments) : withArgs(std::move(f)), args(std::move(arguments)) {}

    explicit operator bool() const { return static_cast<bool>(plain) || static_cast<bool>(withArgs); }
    void operator()() const
    {
        if (withArgs)
            withArgs(args);
        else
            plain();
    }
};

} // namespace platform::display
