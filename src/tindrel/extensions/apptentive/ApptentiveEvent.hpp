#pragma once
#include <string>

#include "platform/display/Event.hpp"

namespace tindrel::extensions::apptentive {

/// What the feedback service reports; no payload.
struct ApptentiveEvent {
    static inline const std::string SURVEY_COMPLETED = "SURVEY_COMPLETED";
    static inline const std::string SURVEY_CANCELED = "SURVEY_CANCELED";
    static inline const std::string MESSAGE_COUNT_CHANGED = "MESSAGE_COUNT_CHANGED";
};

} // namespace tindrel::extensions::apptentive
