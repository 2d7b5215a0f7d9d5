#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform::runtime {

class UrlLoader;

/// What a UrlLoader sends: the URL, the method and the data (the body of a POST, the query of
/// a GET), with the form content type unless told otherwise.
struct UrlRequest {
    std::string url;
    std::string method = "GET";
    std::string data;
    std::string contentType = "application/x-www-form-urlencoded";
};

/// The transfers in flight, over libcurl's multi interface. pump() moves every transfer on
/// without blocking (or waits up to the given time for network activity) and delivers the
/// outcomes of finished transfers on the calling thread, each inside the uncaught-error
/// boundary. The main loop pumps it once per pass; tests pump it themselves.
///
/// Only http and https are loaded, and redirects are followed (at most MAX_REDIRECTS, to http or
/// https only); a transfer that takes longer than the time-out fails. The
/// session does not own its loaders: a loader removes itself when it is closed or destroyed,
/// and loaders left at the session's end are closed without outcome.
class UrlSession {
public:
    static constexpr long DEFAULT_TIMEOUT_MILLIS = 30000;
    /// Replies larger than this fail as I/O errors.
    static constexpr std::size_t MAX_REPLY_BYTES = 4 * 1024 * 1024;
    static constexpr long MAX_REDIRECTS = 5;

    UrlSession();
    ~UrlSession();
    UrlSession(const UrlSession&) = delete;
    UrlSession& operator=(const UrlSession&) = delete;

    void pump(int waitMillis = 0);
    std::size_t activeTransfers() const { return _loaders.size(); }
    long timeoutMillis() const { return _timeoutMillis; }
    /// Applies to transfers started afterwards.
    void setTimeoutMillis(long millis) { _timeoutMillis = millis; }

    /// The session of the running application (or of a test); not owned.
    static UrlSession* current();
    static void setCurrent(UrlSession* session);

private:
    friend class UrlLoader;
    void add(UrlLoader& loader, void* easy);
    void remove(void* easy);

    void* _multi = nullptr; // CURLM*
    std::map<void*, UrlLoader*> _loaders; // by CURL easy handle
    long _timeoutMillis = DEFAULT_TIMEOUT_MILLIS;
};

/// One URL transfer that reads the reply as text. Exactly one outcome follows load(): the
/// completion with the reply text of a 2xx status, an I/O error (no connection, a failed or
/// timed-out transfer, too many redirects, any other HTTP status) or a security error (a scheme other than http or https, a
/// failed TLS check). Each HTTP status is reported first when the server answered. Handlers may
/// close or destroy the loader; close() ends the transfer without an outcome.
///
/// The session must outlive the loader or end it first.
class UrlLoader {
public:
    explicit UrlLoader(UrlSession& session);
    ~UrlLoader();
    UrlLoader(const UrlLoader&) = delete;
    UrlLoader& operator=(const UrlLoader&) = delete;

    void load(const UrlRequest& request);
    void close();
    bool loading() const { return _easy != nullptr; }

    std::function<void(const std::string& data)> onComplete;
    std::function<void(long status)> onHttpStatus;
    std::function<void(const std::string& text)> onIoError;
    std::function<void(const std::string& text)> onSecurityError;

private:
    friend class UrlSession;
    void finish(int curlCode);
    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self);

    UrlSession* _session;
    void* _easy = nullptr; // CURL*
    void* _headers = nullptr; // curl_slist*
    std::string _body;
    bool _tooLarge = false;
    std::string _url;
};

} // namespace platform::runtime
