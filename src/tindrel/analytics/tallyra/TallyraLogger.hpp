#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/runtime/Value.hpp"
#include "tindrel/analytics/IAnalyticCacher.hpp"
#include "tindrel/analytics/IAnalyticLogger.hpp"

namespace tindrel::remote::http {
class Response;
}

namespace tindrel::analytics::tallyra {

/// Delivers analytics events to the analytics service. With a cache, every event is first
/// written to it and then posted as a signed form to "logEvent/" (a list to "logBatchEvent/");
/// each row is deleted only once the service's reply confirms that very event, and every such
/// success drains up to ten waiting rows as one batch. A post that fails, or whose reply does
/// not confirm it, puts its rows back among the waiting ones. Delivery problems never reach the
/// sender. The logger shares its cache with its maker; the application secret is used only as
/// the signing key and never written anywhere.
class TallyraLogger : public IAnalyticLogger {
public:
    static inline const std::string ANALYTICS_URL = "https://events.tallyra.example/api/events/";
    static inline const std::string ANALYTICS_URL_STAGE = "https://stage.events.tallyra.example/api/events/";
    static inline const std::string CONFIGURATION_ERROR =
        "Please check your TindreProperties config. tallyraUrl, tallyraAppId and tallyraAppSecret are not all setup "
        "correctly.";
    static constexpr int DRAIN_LIMIT = 10;

    /// Throws Error (CONFIGURATION_ERROR) when a setting of the analytics service is empty.
    explicit TallyraLogger(std::shared_ptr<IAnalyticCacher> cacher = nullptr);
    ~TallyraLogger() override;

    void logEvent(const std::shared_ptr<IAnalyticEvent>& event) override;
    void batchLogEvents(const AnalyticEventList& events) override;

protected:
    virtual void sendEvent(const std::shared_ptr<IAnalyticEvent>& event);
    virtual void sendBatchEvents(const AnalyticEventList& events);
    /// The event's record with "appId", "platform" and "appVersion" added.
    virtual platform::runtime::Value getEventData(IAnalyticEvent& event);

    void onSendSuccess(const std::shared_ptr<remote::http::Response>& response);
    void onSendError(const std::shared_ptr<remote::http::Response>& response);
    void onSendBatchSuccess(const std::shared_ptr<remote::http::Response>& response);
    void onSendBatchError(const std::shared_ptr<remote::http::Response>& response);

private:
    struct Sent;
    void drain();
    void post(const std::string& path, platform::runtime::Value params, std::int64_t signingTime,
              std::shared_ptr<Sent> sent, bool batch);
    void settle(const Sent& sent);

    std::shared_ptr<IAnalyticCacher> _cacher;
    /// Rows whose post is under way: a fetch that returns them again does not send them twice.
    std::set<std::int64_t> _inFlight;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

} // namespace tindrel::analytics::tallyra
