/*
 * Loads URLs through libcurl's multi interface without threads of its own. UrlLoader::load sets up
 * an easy handle and registers it with the session; UrlSession::pump drives the transfers, during
 * which write collects the reply, and then calls finish for each one that ended. finish closes the
 * transfer first and picks the handler afterwards. The session's map from easy handle to loader
 * decides who still gets an outcome: a closed loader is no longer in it.
 */
#include "platform/runtime/UrlLoader.hpp"

#include <curl/curl.h>
#include <mutex>
#include <vector>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/UncaughtErrors.hpp"

namespace platform::runtime {

namespace {

UrlSession* g_current = nullptr;

void initCurlOnce()
{
    static std::once_flag once;
    // If the start fails, the exception leaves the flag unset, so the next session tries again.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw Error("libcurl could not start");
    });
}

// Decides between onSecurityError and onIoError in finish. An unsupported protocol counts as a
// security failure because load limits the schemes to http and https.
bool isSecurityFailure(CURLcode code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED: return true;
    default: return false;
    }
}

} // namespace

UrlSession::UrlSession()
{
    initCurlOnce();
    _multi = curl_multi_init();
    if (!_multi)
        throw Error("libcurl could not make a transfer session");
}

UrlSession::~UrlSession()
{
    // Snapshot: closing a loader removes it from the map.
    std::vector<UrlLoader*> left;
    for (const auto& [easy, loader] : _loaders)
        left.push_back(loader);
    for (UrlLoader* loader : left)
        loader->close();
    // These loaders may outlive the session; with the pointer cleared, a later load() on them
    // throws.
    for (UrlLoader* loader : left)
        loader->_session = nullptr;
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
    if (g_current == this)
        g_current = nullptr;
}

UrlSession* UrlSession::current()
{
    return g_current;
}

void UrlSession::setCurrent(UrlSession* session)
{
    g_current = session;
}

void UrlSession::add(UrlLoader& loader, void* easy)
{
    _loaders[easy] = &loader;
    curl_multi_add_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(easy));
}

void UrlSession::remove(void* easy)
{
    // The map tells whether the handle is still attached, so a handle it does not hold is left
    // alone.
    if (_loaders.erase(easy))
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(easy));
}

void UrlSession::pump(int waitMillis)
{
    auto* multi = static_cast<CURLM*>(_multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    // Waits only while a transfer is running; the second perform then handles what arrived during
    // the wait.
    if (waitMillis > 0 && running > 0) {
        curl_multi_poll(multi, nullptr, 0, waitMillis, nullptr);
        curl_multi_perform(multi, &running);
    }
    // Gather first: an outcome's handler may close other loaders or start new transfers.
    std::vector<std::pair<void*, CURLcode>> done;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE)
            done.emplace_back(msg->easy_handle, msg->data.result);
    }
    for (const auto& [easy, code] : done) {
        // Looked up again because an earlier handler in this loop may have closed the loader.
        const auto it = _loaders.find(easy);
        if (it == _loaders.end())
            continue;
        UrlLoader* loader = it->second;
        const int result = static_cast<int>(code); // clang 14 cannot capture a structured binding
        UncaughtErrors::guard([loader, result] { loader->finish(result); });
    }
}

UrlLoader::UrlLoader(UrlSession& session) : _session(&session) {}

UrlLoader::~UrlLoader()
{
    close();
}

std::size_t UrlLoader::write(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* loader = static_cast<UrlLoader*>(self);
    const std::size_t bytes = size * count;
    // A reply of exactly MAX_REPLY_BYTES still passes. finish reads _tooLarge to name the cause,
    // since libcurl reports only a write error.
    if (loader->_body.size() + bytes > UrlSession::MAX_REPLY_BYTES) {
        loader->_tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    loader->_body.append(data, bytes);
    return bytes;
}

void UrlLoader::load(const UrlRequest& request)
{
    // A transfer still in flight is dropped without an outcome, so a loader has one transfer at a
    // time.
    close();
    if (!_session)
        throw Error("The URL session of this loader has ended");
    CURL* easy = curl_easy_init();
    if (!easy)
        throw Error("libcurl could not make a transfer");
    _easy = easy;
    _body.clear();
    _tooLarge = false;
    _url = request.url;
    const bool isGet = request.method == "GET";
    if (isGet && !request.data.empty())
        _url += (_url.find('?') == std::string::npos ? "?" : "&") + request.data;
    curl_easy_setopt(easy, CURLOPT_URL, _url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, UrlSession::MAX_REDIRECTS);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its time-outs, which would be unsafe in a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, _session->timeoutMillis());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, _session->timeoutMillis());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &UrlLoader::write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (!isGet) {
        // Setting the post fields already makes the request a POST; another method replaces only
        // the verb and still sends the data as its body.
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes; without it the
        // copy would stop at the first zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.data.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.data.c_str());
        const std::string header = "Content-Type: " + request.contentType;
        // libcurl does not copy this list, so it is kept in _headers until close() has cleaned up
        // the handle.
        _headers = curl_slist_append(nullptr, header.c_str());
        // No "Expect: 100-continue" round trip for larger bodies.
        _headers = curl_slist_append(static_cast<curl_slist*>(_headers), "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(_headers));
    }
    _session->add(*this, easy);
}

void UrlLoader::close()
{
    if (!_easy)
        return;
    // The handle must leave the multi handle before it is cleaned up. Clearing _easy afterwards
    // makes a second close() do nothing.
    if (_session)
        _session->remove(_easy);
    curl_easy_cleanup(static_cast<CURL*>(_easy));
    _easy = nullptr;
    curl_slist_free_all(static_cast<curl_slist*>(_headers));
    _headers = nullptr;
}

void UrlLoader::finish(int curlCode)
{
    const auto code = static_cast<CURLcode>(curlCode);
    // Stays 0 when no response arrived, and onHttpStatus is then not called. It is read before
    // close() destroys the handle.
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(_easy), CURLINFO_RESPONSE_CODE, &status);
    // Moved into a local because the handlers get a reference to it and may destroy the loader or
    // start a new load, which clears _body.
    const std::string body = std::move(_body);
    const bool tooLarge = _tooLarge;
    // The transfer is over before any handler runs, so a handler may load again or go away.
    close();
    // Copies: a handler may destroy this loader.
    auto onStatus = onHttpStatus;
    auto onIo = onIoError;
    auto onSecurity = onSecurityError;
    auto onDone = onComplete;
    if (status > 0 && onStatus)
        onStatus(status);
    // Only the page itself is a success: a redirect that leads nowhere is no file.
    if (code == CURLE_OK && status >= 200 && status < 300) {
        if (onDone)
            onDone(body);
        return;
    }
    if (code != CURLE_OK && isSecurityFailure(code)) {
        if (onSecurity)
            onSecurity(std::string("Security error: ") + curl_easy_strerror(code));
        return;
    }
    // Reached by failed transfers and by completed ones with a status outside 200 to 299: a 404
    // gives "HTTP status 404".
    std::string text;
    if (tooLarge)
        text = "The reply is larger than " + std::to_string(UrlSession::MAX_REPLY_BYTES) + " bytes";
    else if (code == CURLE_OK)
        text = "HTTP status " + std::to_string(status);
    else
        text = curl_easy_strerror(code);
    if (onIo)
        onIo(text);
}

} // namespace platform::runtime
