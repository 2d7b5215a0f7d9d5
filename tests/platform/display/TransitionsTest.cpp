/*
 * Checks easing curves looked up by name: sampled values, the shared end points and the registry's
 * two edges, an unknown name and a newly added one. Each lookup returns a callable from progress
 * 0..1 to eased progress, which may leave that range in between.
 */
#include "platform/display/Transitions.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"

using platform::display::Transitions;
using platform::runtime::Error;
using testing::StrEq;
using testing::ThrowsMessage;

TEST(TransitionsTest, EachNamedCurveHasItsStandardValues)
{
    struct Point {
        const char* name;
        double t;
        double expected;
    };
    // The two back curves mirror each other: out(t) = 1 - in(1 - t), so easeInBack's -0.0876975 at
    // 0.5 becomes 1.0876975.
    const Point points[] = {
        {"linear", 0.25, 0.25},
        {"easeIn", 0.5, 0.125},
        {"easeIn", 0.2, 0.008},
        {"easeOut", 0.5, 0.875},
        {"easeOut", 0.2, 0.488},
        {"easeInOut", 0.25, 0.0625},
        {"easeInOut", 0.5, 0.5},
        {"easeInOut", 0.75, 0.9375},
        {"easeInBack", 0.5, -0.0876975},
        {"easeInBack", 0.2, -0.04645056},
        {"easeOutBack", 0.5, 1.0876975},
        {"easeOutBack", 0.8, 1.04645056},
        {"easeOutBounce", 0.2, 0.3025},
        {"easeOutBounce", 0.5, 0.765625},
        {"easeOutBounce", 0.8, 0.94},
        {"easeOutBounce", 0.95, 0.98453125},
    };
    for (const auto& p : points)
        EXPECT_NEAR(Transitions::getTransition(p.name)(p.t), p.expected, 1e-9) << p.name << " at " << p.t;

    for (const char* name : {"linear", "easeIn", "easeOut", "easeInOut", "easeInBack", "easeOutBack", "easeOutBounce"}) {
        EXPECT_NEAR(Transitions::getTransition(name)(0), 0, 1e-12) << name;
        EXPECT_NEAR(Transitions::getTransition(name)(1), 1, 1e-12) << name;
    }
}

TEST(TransitionsTest, UnknownNamesFailAndNewCurvesCanBeRegistered)
{
    // Lookup is case-sensitive: "easeIn" exists, "EaseIn" throws.
    EXPECT_THAT([] { Transitions::getTransition("EaseIn"); }, ThrowsMessage<Error>(StrEq("Invalid transition [EaseIn]")));
    // No test removes "step" again, so its name must not clash with a built-in curve.
    Transitions::registerTransition("step", [](double t) { return t < 0.5 ? 0.0 : 1.0; });
    EXPECT_EQ(Transitions::getTransition("step")(0.7), 1.0);
}
