/*
 * Declares the award event, which takes its values once in the constructor and has no setters, so
 * only the shared part of its record can change between reads.
 */
#pragma once
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

namespace tindrel::analytics::tallyra {

/// "award": something the player was given, with where it came from.
class TallyraAwardEvent : public TallyraEvent {
public:
    // The two numbers have the same type and are neither checked nor clamped, so swapped arguments
    // still compile.
    TallyraAwardEvent(OptionalText itemType, OptionalText itemSubtype, OptionalText itemName,
                      OptionalText itemDisplayName, std::int32_t itemAmount, std::int32_t itemCount, OptionalText source,
                      OptionalText subsource = "");

protected:
    void addEventData(const platform::runtime::Value& data) override;

private:
    std::string _itemType;
    std::string _itemSubtype;
    std::string _itemName;
    std::string _itemDisplayName;
    std::int32_t _itemAmount;
    std::int32_t _itemCount;
    std::string _source;
    std::string _subsource;
};

} // namespace tindrel::analytics::tallyra
