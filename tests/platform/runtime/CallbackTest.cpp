/*
 * Shows that callbacks can be compared, stored and removed although they wrap arbitrary code.
 * Equality rests on the owner plus a member or a key, so a listener list can drop duplicates and
 * erase an entry by building an equal Function afresh. A Function made from a shared_ptr watches
 * its owner and does nothing once that is gone.
 */
#include "platform/runtime/Callback.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using platform::runtime::Callback;
using platform::runtime::Function;

namespace {

struct Owner : std::enable_shared_from_this<Owner> {
    int a = 0;
    int b = 0;
    void first() { ++a; }
    void second() { ++b; }
    void add(int n) { a += n; }
};

int g_calls = 0;
void freeFunction() { ++g_calls; }
void otherFree() {}

} // namespace

TEST(CallbackTest, IdentityIsOwnerPlusMemberOrKey)
{
    Owner x;
    Owner y;
    EXPECT_EQ(Function::member(&x, &Owner::first), Function::member(&x, &Owner::first));
    EXPECT_NE(Function::member(&x, &Owner::first), Function::member(&x, &Owner::second));
    EXPECT_NE(Function::member(&x, &Owner::first), Function::member(&y, &Owner::first));
    // The two lambdas have different types, so only the owner and the key can make these equal.
    EXPECT_EQ(Function::keyed(&x, "k", [] {}), Function::keyed(&x, "k", [] {}));
    EXPECT_NE(Function::keyed(&x, "k", [] {}), Function::keyed(&x, "j", [] {}));
    EXPECT_EQ(Function(freeFunction), Function(freeFunction));
    EXPECT_NE(Function(freeFunction), Function(otherFree));
}

TEST(CallbackTest, DedupeAndRemovalFindTheSameFunction)
{
    Owner x;
    std::vector<Function> listeners;
    // Adds f unless an equal Function is listed already, as a list of listeners would.
    auto add = [&](Function f) {
        if (std::find(listeners.begin(), listeners.end(), f) == listeners.end())
            listeners.push_back(std::move(f));
    };
    add(Function::member(&x, &Owner::first));
    add(Function::member(&x, &Owner::first));
    add(Function::member(&x, &Owner::second));
    ASSERT_EQ(listeners.size(), 2u);
    std::erase(listeners, Function::member(&x, &Owner::first));
    ASSERT_EQ(listeners.size(), 1u);
    listeners[0]();
    EXPECT_EQ(x.a, 0);
    EXPECT_EQ(x.b, 1);
}

TEST(CallbackTest, CallsArgumentsAndFreeFunctions)
{
    Owner x;
    Callback<int>::member(&x, &Owner::add)(5);
    EXPECT_EQ(x.a, 5);
    // The counter is global, so it is set to zero before the call is counted.
    g_calls = 0;
    const Function f(freeFunction);
    f();
    EXPECT_EQ(g_calls, 1);
    Function{}(); // empty: nothing happens
}

TEST(CallbackTest, SharedOwnersAreWatchedNotKeptAlive)
{
    auto owner = std::make_shared<Owner>();
    const Function f = Function::member(owner, &Owner::first);
    f();
    EXPECT_EQ(owner->a, 1);
    std::weak_ptr<Owner> weak = owner;
    owner.reset();
    // Had f kept an owning reference, the owner would have survived the reset above.
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(f.expired());
    f(); // the owner is gone: no call, no crash
}
