/*
 * Gives analytics tests a fixed player and a scoped environment. Constructing the setting hands
 * the engine pointers to its own property members, replaces the clock and discards the current
 * manager; destruction disposes the manager first and then takes the rest away in reverse order.
 * Tests may change the properties or the time while it lives.
 */
#pragma once
#include <memory>

#include "platform/runtime/EpochClock.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/IAnalyticsUser.hpp"

namespace tindrel::testing {

/// A player whose stats are fixed.
class FakeAnalyticsUser : public analytics::IAnalyticsUser {
public:
    platform::runtime::Value userStats() const override
    {
        return platform::runtime::Value::map(
            {{"id", "install-1"}, {"level", 0}, {"stats", platform::runtime::Value::map({{"botbucks", 120}, {"bots", 1}})}});
    }
};

/// The settings the analytics pipeline reads, installed on the engine, a clock that says what
/// "now" is, and a fresh analytics manager; all undone afterwards.
class AnalyticsSetting {
public:
    explicit AnalyticsSetting(std::string url = "http://127.0.0.1:9/api/events/")
    {
        properties.tallyraUrl = std::move(url);
        properties.tallyraAppId = "air.com.quorvane.Rivetfall";
        properties.tallyraAppSecret = SECRET;
        Engine::setProperties(&properties);
        Engine::setPlatformProperties(&platform);
        // The clock reads the member at each call, so a test moves time by assigning to now. The
        // lambda holds this, which is why the source is cleared in the destructor and copying is
        // deleted.
        platform::runtime::EpochClock::setSource([this] { return now; });
        analytics::AnalyticsManager::dispose();
    }
    ~AnalyticsSetting()
    {
        analytics::AnalyticsManager::dispose();
        platform::runtime::EpochClock::setSource(nullptr);
        Engine::setPlatformProperties(nullptr);
        Engine::setProperties(nullptr);
    }
    AnalyticsSetting(const AnalyticsSetting&) = delete;
    AnalyticsSetting& operator=(const AnalyticsSetting&) = delete;

    static inline const std::string SECRET = "Xk7fE0dF6hB6oJ3hQ3kL6cN8tD1vK5zZ7kI1yU1eV9tU4qF3cP0zZ8vB0mG2sP6";

    // Declared before properties, which takes its address.
    platform::runtime::NativeStage stage{1280, 800};
    TindrelProperties properties{true, &stage};
    PlatformProperties platform{"android", "install-1", "", "", "", "1.0.392"};
    // Milliseconds since the epoch; session times are derived from it in whole seconds.
    std::int64_t now = 1700000000000;
};

} // namespace tindrel::testing
