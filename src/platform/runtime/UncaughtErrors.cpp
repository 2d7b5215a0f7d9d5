/*
 * Keeps one process-wide error handler in a function-local static, made on first use; without a
 * handler, handle() returns false and guard() lets the exception go on.
 */
#include "platform/runtime/UncaughtErrors.hpp"

namespace platform::runtime {

namespace {
UncaughtErrors::Handler& handlerSlot()
{
    static UncaughtErrors::Handler handler;
    return handler;
}
} // namespace

void UncaughtErrors::setHandler(Handler handler)
{
    handlerSlot() = std::move(handler);
}

void UncaughtErrors::clearHandler()
{
    handlerSlot() = nullptr;
}

bool UncaughtErrors::hasHandler()
{
    return static_cast<bool>(handlerSlot());
}

bool UncaughtErrors::handle(const std::exception& e)
{
    // Copy: the handler may replace itself.
    const Handler handler = handlerSlot();
    return handler && handler(e);
}

} // namespace platform::runtime
