#pragma once
#include <memory>
#include <string>

#include "platform/display/EventDispatcher.hpp"
#include "tindrel/extensions/ExtensionContext.hpp"
#include "tindrel/extensions/apptentive/IApptentive.hpp"

namespace tindrel::extensions::apptentive {

/// The feedback service over its extension; its status events are followed from initialize on.
/// Without the extension (as on the desktop) it is unsupported, every query answers false or 0
/// and every command is ignored; it still remembers whom it was told of and whether the
/// application was last said to be in the foreground.
class Apptentive : public platform::display::EventDispatcher, public IApptentive {
  public:
    static inline const std::string EXTENSION_ID = "com.quorvane.tindrel.ane.apptentive";

    Apptentive();
    /// Over a context made already (none: unsupported).
    explicit Apptentive(std::shared_ptr<ExtensionContext> context);
    ~Apptentive() override;
    Apptentive(const Apptentive&) = delete;
    Apptentive& operator=(const Apptentive&) = delete;

    bool isSupported() const override { return _context != nullptr; }
    /// "INITIALIZE" with the user id, and the e-mail only when it is not empty.
    void initialize(const std::string& userId, const std::string& email = "") override;
    bool getIsRatingAvailable() override;
    bool showRatingDialog() override;
    std::int32_t getMessageCount() override;
    void showMessageCenter() override;
    bool getIsSurveyAvailable(const Tags& tags = {}) override;
    void showSurvey(const Tags& tags = {}) override;
    void logEvent() override;
    void activate() override;
    void deactivate() override;

    const std::string& userId() const { return _userId; }
    const std::string& email() const { return _email; }
    bool active() const { return _active; }

  private:
    platform::runtime::Value call(const std::string& name, const platform::runtime::ValueList& args = {});
    void onStatus(const StatusEvent& event);

    std::shared_ptr<ExtensionContext> _context;
    std::string _userId;
    std::string _email;
    bool _active = true;
};

} // namespace tindrel::extensions::apptentive
