#pragma once
// A loopback stand-in for the analytics service, run on a thread of the test process on
// 127.0.0.1 with a port the system picks. It checks every signature the way the service does
// (drop "signature", rebuild the form from the decoded pairs, recompute), records what it
// received and answers as scripted. Its form writer and signer are its own, apart from the
// program's, so the two check each other.
#include <httplib.h>
#include <nettle/base64.h>
#include <nettle/hmac.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/FormText.hpp"

namespace testing_support {

class TallyraTestServer {
public:
    enum class Reply { Success, FailureBody, Status500, Garbage, Hang, Body };

    struct Received {
        std::string path; ///< "logEvent/" or "logBatchEvent/"
        std::map<std::string, std::string> params;
        bool signatureValid = false;
        /// For a batch: the members of each event, and whether each event's own signature holds.
        std::vector<std::map<std::string, std::string>> events;
        bool eventSignaturesValid = true;
    };

    explicit TallyraTestServer(std::string secret) : _secret(std::move(secret)) { start(); }
    ~TallyraTestServer()
    {
        stop();
        releasePort();
    }

    int port() const { return _port; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/api/events/"; }

    /// Starts listening, on the same port as before once a port has been picked.
    void start()
    {
        if (_server)
            return;
        _server = std::make_unique<httplib::Server>();
        // One request per connection: a kept-alive connection would hold stop() for seconds.
        _server->set_keep_alive_max_count(1);
        _server->Post(R"(/api/events/(logEvent|logBatchEvent)/)",
                      [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
        if (_port == 0)
            _port = _server->bind_to_any_port("127.0.0.1");
        else if (!_server->bind_to_port("127.0.0.1", _port))
            throw std::runtime_error("The test server could not listen again on its port");
        _thread = std::thread([this] { _server->listen_after_bind(); });
        while (!_server->is_running())
            std::this_thread::yield();
        releasePort();
    }
    /// Stops listening: connections to the port are refused until start().
    void stop()
    {
        if (!_server)
            return;
        {
            std::lock_guard lock(_mutex);
            _released = true;
        }
        _release.notify_all();
        holdPort();
        _server->stop();
        _thread.join();
        _server.reset();
        std::lock_guard lock(_mutex);
        _released = false;
    }

    void setReply(Reply reply, std::string body = "")
    {
        std::lock_guard lock(_mutex);
        _reply = reply;
        _body = std::move(body);
    }
    /// Batch entries at these indices report failure in a successful reply.
    void setBatchFailures(std::set<std::size_t> indices)
    {
        std::lock_guard lock(_mutex);
        _batchFailures = std::move(indices);
    }

    std::vector<Received> received() const
    {
        std::lock_guard lock(_mutex);
        return _received;
    }
    std::size_t count() const
    {
        std::lock_guard lock(_mutex);
        return _received.size();
    }
    void clear()
    {
        std::lock_guard lock(_mutex);
        _received.clear();
    }

    // The service's side of the form, written apart from the program's.
    static std::string encode(const std::string& text)
    {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : text) {
            if (std::isalnum(c) && c < 128)
                out += static_cast<char>(c);
            else if (c == '-' || c == '_' || c == '.')
                out += static_cast<char>(c);
            else if (c == ' ')
                out += '+';
            else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    }
    static std::string form(const std::map<std::string, std::string>& pairs)
    {
        std::vector<std::pair<std::string, std::string>> sorted(pairs.begin(), pairs.end());
        auto lower = [](std::string s) {
            std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
            return s;
        };
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const auto& a, const auto& b) { return lower(a.first) < lower(b.first); });
        std::string out;
        for (const auto& [k, v] : sorted)
            out += (out.empty() ? "" : "&") + encode(k) + "=" + encode(v);
        return out;
    }
    static std::string signatureOf(const std::string& secret, const std::map<std::string, std::string>& pairs)
    {
        const std::string message = form(pairs) + secret;
        hmac_sha1_ctx ctx;
        hmac_sha1_set_key(&ctx, secret.size(), reinterpret_cast<const uint8_t*>(secret.data()));
        hmac_sha1_update(&ctx, message.size(), reinterpret_cast<const uint8_t*>(message.data()));
        uint8_t digest[SHA1_DIGEST_SIZE];
        hmac_sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest);
        char b64[BASE64_ENCODE_RAW_LENGTH(SHA1_DIGEST_SIZE)];
        base64_encode_raw(b64, SHA1_DIGEST_SIZE, digest);
        return std::string(b64, sizeof b64);
    }
    static bool verify(const std::string& secret, std::map<std::string, std::string> pairs)
    {
        const auto it = pairs.find("signature");
        if (it == pairs.end())
            return false;
        const std::string received = it->second;
        pairs.erase(it);
        return received == signatureOf(secret, pairs);
    }

private:
    /// While stopped, the port stays bound by a socket that does not listen, so connections are
    /// refused and no other process's server can take the port meanwhile (the server binds with
    /// SO_REUSEPORT, so a server of another test that picked the freed port would share it with
    /// ours once we listened again, and the kernel would split the connections between the two).
    void holdPort()
    {
        _portHold = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_portHold < 0)
            throw std::runtime_error("The test server could not open a socket to hold its port");
        const int yes = 1;
        ::setsockopt(_portHold, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(_portHold, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            releasePort();
            throw std::runtime_error("The test server could not hold its port while stopped");
        }
    }
    void releasePort()
    {
        if (_portHold >= 0)
            ::close(_portHold);
        _portHold = -1;
    }

    void handle(const httplib::Request& req, httplib::Response& res)
    {
        Received r;
        r.path = req.matches[1].str() + "/";
        r.params = parseFormText(req.body);
        r.signatureValid = verify(_secret, r.params);
        std::size_t eventCount = 1;
        if (r.path == "logBatchEvent/") {
            const auto events = nlohmann::json::parse(r.params["events"], nullptr, false);
            eventCount = events.is_array() ? events.size() : 0;
            for (const auto& e : events) {
                std::map<std::string, std::string> fields;
                for (const auto& [k, v] : e.items())
                    fields[k] = v.is_string() ? v.get<std::string>() : v.dump();
                r.eventSignaturesValid = r.eventSignaturesValid && verify(_secret, fields);
                r.events.push_back(std::move(fields));
            }
        }
        std::unique_lock lock(_mutex);
        _received.push_back(r);
        const Reply reply = _reply;
        switch (reply) {
        case Reply::Hang:
            _release.wait(lock, [this] { return _released; });
            res.status = 500;
            return;
        case Reply::Status500:
            res.status = 500;
            res.set_content(R"({"success":true,"authentication":true})", "application/json");
            return;
        case Reply::Garbage: res.set_content("<html>", "text/html"); return;
        case Reply::Body: res.set_content(_body, "application/json"); return;
        case Reply::FailureBody:
        case Reply::Success: break;
        }
        const bool ok = reply == Reply::Success;
        nlohmann::json body;
        if (r.path == "logEvent/") {
            body = {{"success", ok}, {"authentication", true}};
        } else {
            body["authentication"] = true;
            body["response"] = nlohmann::json::array();
            for (std::size_t i = 0; i < eventCount; ++i)
                body["response"].push_back({{"authentication", true}, {"success", ok && !_batchFailures.count(i)}});
        }
        res.set_content(body.dump(), "application/json");
    }

    std::string _secret;
    int _port = 0;
    std::unique_ptr<httplib::Server> _server;
    int _portHold = -1;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::condition_variable _release;
    bool _released = false;
    Reply _reply = Reply::Success;
    std::string _body;
    std::set<std::size_t> _batchFailures;
    std::vector<Received> _received;
};

} // namespace testing_support
