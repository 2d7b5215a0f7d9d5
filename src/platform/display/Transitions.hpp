#pragma once
#include <functional>
#include <string>

namespace platform::display {

/// Easing curves by name: each maps the fraction of a tween's time (0..1) to the fraction of
/// its way (0 at the start, 1 at the end; the back and bounce curves leave 0..1 in between).
class Transitions {
public:
    using Function = std::function<double(double)>;

    static inline const std::string LINEAR = "linear";
    static inline const std::string EASE_IN = "easeIn";
    static inline const std::string EASE_OUT = "easeOut";
    static inline const std::string EASE_IN_OUT = "easeInOut";
    static inline const std::string EASE_IN_BACK = "easeInBack";
    static inline const std::string EASE_OUT_BACK = "easeOutBack";
    static inline const std::string EASE_OUT_BOUNCE = "easeOutBounce";

    /// The curve of that name; throws runtime::Error "Invalid transition [name]" for an
    /// unknown name.
    static Function getTransition(const std::string& name);
    /// Adds or replaces a named curve.
    static void registerTransition(const std::string& name, Function curve);

    static double linear(double t) { return t; }
    /// Cubic: t^3.
    static double easeIn(double t) { return t * t * t; }
    /// Cubic: 1 - (1 - t)^3.
    static double easeOut(double t);
    /// easeIn over the first half, easeOut over the second.
    static double easeInOut(double t);
    /// Overshoots backwards first (s = 1.70158).
    static double easeInBack(double t);
    /// Overshoots past the end, then settles.
    static double easeOutBack(double t);
    /// Bounces against the end three times.
    static double easeOutBounce(double t);
};

} // namespace platform::display
