#pragma once
#include <exception>
#include <functional>

namespace platform::runtime {

/// The runtime's dispatch boundary. Frames, timers, input and network callbacks run inside
/// guard(); an exception escaping one of them goes to the installed handler, which returns
/// true when it handled the error (the callback is then abandoned and the runtime goes on).
/// Without a handler, or when it returns false, the exception takes its default course.
class UncaughtErrors {
public:
    using Handler = std::function<bool(const std::exception&)>;

    static void setHandler(Handler handler);
    static void clearHandler();
    static bool hasHandler();

    template <class F>
    static void guard(F&& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            if (!handle(e))
                throw;
        }
    }

private:
    static bool handle(const std::exception& e);
};

} // namespace platform::runtime
