/*
 * Lets callers use the feedback service without naming the class behind it.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tindrel::extensions::apptentive {

/// The feedback service: rating prompt, message centre, surveys and logged events.
class IApptentive {
  public:
    using Tags = std::vector<std::string>;

    virtual ~IApptentive() = default;
    virtual bool isSupported() const = 0;
    // Default arguments come from the static type of the call, so an override has to repeat the
    // empty e-mail for callers that hold the concrete class.
    virtual void initialize(const std::string& userId, const std::string& email = "") = 0;
    virtual bool getIsRatingAvailable() = 0;
    virtual bool showRatingDialog() = 0;
    virtual std::int32_t getMessageCount() = 0;
    virtual void showMessageCenter() = 0;
    virtual bool getIsSurveyAvailable(const Tags& tags = {}) = 0;
    virtual void showSurvey(const Tags& tags = {}) = 0;
    virtual void logEvent() = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
};

} // namespace tindrel::extensions::apptentive
