#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tindrel/analytics/IAnalyticEvent.hpp"
#include "tindrel/analytics/tallyra/CurrencyEntry.hpp"

namespace tindrel::analytics::tallyra {

using OptionalText = std::optional<std::string>;

/// Base of every event kind that builds its own record. The record is never stored: each read
/// of eventData builds a new object through addEventData, so it reflects the user's stats and
/// the clock of that moment. Keys in order: "event", "user", "statsUpdate", "currencyIn" and
/// "currencyOut" (only when not empty), then each kind's own keys. The event shares its user
/// with the analytics manager.
class TallyraEvent : public IAnalyticEvent {
public:
    explicit TallyraEvent(std::string eventName = "");

    void setUser(std::shared_ptr<IAnalyticsUser> user) override { _user = std::move(user); }
    std::int64_t cacheId() const override { return _cacheId; }
    void setCacheId(std::int64_t id) override { _cacheId = id; }
    std::int64_t timestamp() const override { return _timestamp; }
    void setTimestamp(std::int64_t millis) override { _timestamp = millis; }
    platform::runtime::Value eventData() override;

    const std::string& eventName() const { return _eventName; }

    /// Absent texts are written as "".
    void addCurrencyIn(OptionalText currencyName, std::int32_t amount, OptionalText source,
                       OptionalText subsource = "", OptionalText itemType = "", OptionalText itemSubtype = "",
                       OptionalText itemName = "", std::int32_t itemAmount = 0, std::int32_t itemCount = 1,
                       OptionalText displayName = std::nullopt);
    void addCurrencyOut(OptionalText currencyName, std::int32_t amount, OptionalText source,
                        OptionalText subsource = "", OptionalText itemType = "", OptionalText itemSubtype = "",
                        OptionalText itemName = "", std::int32_t itemAmount = 0, std::int32_t itemCount = 1,
                        OptionalText displayName = std::nullopt);
    const std::vector<CurrencyEntry>& currencyIn() const { return _currencyIn; }
    const std::vector<CurrencyEntry>& currencyOut() const { return _currencyOut; }

    /// Written under "statsUpdate".
    bool statusUpdate = false;

protected:
    /// Writes this kind's keys into data after its base's; each kind calls its base first.
    virtual void addEventData(const platform::runtime::Value& data);

    static std::string text(const OptionalText& value) { return value.value_or(""); }

    std::string _eventName;

private:
    static CurrencyEntry makeEntry(OptionalText currencyName, std::int32_t amount, OptionalText source,
                                   OptionalText subsource, OptionalText itemType, OptionalText itemSubtype,
                                   OptionalText itemName, std::int32_t itemAmount, std::int32_t itemCount,
                                   OptionalText displayName);

    std::shared_ptr<IAnalyticsUser> _user;
    std::vector<CurrencyEntry> _currencyIn;
    std::vector<CurrencyEntry> _currencyOut;
    std::int64_t _cacheId = -1;
    std::int64_t _timestamp = -1;
};

} // namespace tindrel::analytics::tallyra
