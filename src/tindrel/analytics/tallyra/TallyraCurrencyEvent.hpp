#pragma once
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

namespace tindrel::analytics::tallyra {

/// "currency": carries only its currency lists.
class TallyraCurrencyEvent : public TallyraEvent {
public:
    TallyraCurrencyEvent() : TallyraEvent("currency") {}
};

} // namespace tindrel::analytics::tallyra
