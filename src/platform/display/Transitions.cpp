/*
 * Computes the easing curves and keeps the table that finds them by name. Lookups return a copy of
 * the function, so replacing a name later does not affect a curve already handed out.
 */
#include "platform/display/Transitions.hpp"

#include <map>

#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

constexpr double kBack = 1.70158;

std::map<std::string, Transitions::Function>& registry()
{
    // Built on the first call, then kept and changed in place by registerTransition.
    static std::map<std::string, Transitions::Function> curves = {
        {Transitions::LINEAR, &Transitions::linear},
        {Transitions::EASE_IN, &Transitions::easeIn},
        {Transitions::EASE_OUT, &Transitions::easeOut},
        {Transitions::EASE_IN_OUT, &Transitions::easeInOut},
        {Transitions::EASE_IN_BACK, &Transitions::easeInBack},
        {Transitions::EASE_OUT_BACK, &Transitions::easeOutBack},
        {Transitions::EASE_OUT_BOUNCE, &Transitions::easeOutBounce},
    };
    return curves;
}

} // namespace

Transitions::Function Transitions::getTransition(const std::string& name)
{
    const auto& curves = registry();
    const auto it = curves.find(name);
    if (it == curves.end())
        throw runtime::Error("Invalid transition [" + name + "]");
    return it->second;
}

void Transitions::registerTransition(const std::string& name, Function curve)
{
    registry()[name] = std::move(curve);
}

double Transitions::easeOut(double t)
{
    const double inv = t - 1;
    return inv * inv * inv + 1;
}

double Transitions::easeInOut(double t)
{
    // Each half is squeezed to half size: 0.25 gives 0.5 * 0.125 = 0.0625, and 0.75 gives 0.5 *
    // 0.875 + 0.5 = 0.9375.
    return t < 0.5 ? 0.5 * easeIn(t * 2) : 0.5 * easeOut(t * 2 - 1) + 0.5;
}

double Transitions::easeInBack(double t)
{
    // The bracket is negative until t is about 0.63, which makes the backward swing: 0.5 gives
    // about -0.088.
    return t * t * ((kBack + 1) * t - kBack);
}

double Transitions::easeOutBack(double t)
{
    const double inv = t - 1;
    return inv * inv * ((kBack + 1) * inv + kBack) + 1;
}

double Transitions::easeOutBounce(double t)
{
    // Four arcs of one parabola, shifted so that neighbours meet at 1; the later three dip to
    // 0.75, 0.9375 and 0.984375.
    constexpr double s = 7.5625;
    constexpr double p = 2.75;
    if (t < 1 / p)
        return s * t * t;
    if (t < 2 / p) {
        t -= 1.5 / p;
        return s * t * t + 0.75;
    }
    if (t < 2.5 / p) {
        t -= 2.25 / p;
        return s * t * t + 0.9375;
    }
    t -= 2.625 / p;
    return s * t * t + 0.984375;
}

} // namespace platform::display
