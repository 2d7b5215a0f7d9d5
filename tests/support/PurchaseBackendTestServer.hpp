#pragma once
// A loopback stand-in for the game's purchase backend, run on a thread of the test process on
// 127.0.0.1 with a port the system picks. It decodes each posted form, checks its signature with
// the analytics stand-in's own signer (the same signed form), records what it received and
// answers with what the test's reply function makes of the request.
#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/FormText.hpp"
#include "support/TallyraTestServer.hpp"

namespace testing_support {

class PurchaseBackendTestServer {
  public:
    struct Received {
        std::string path;
        std::map<std::string, std::string> params;
        bool signatureValid = false;
    };
    /// The reply body for a request's path and decoded parameters.
    using Reply = std::function<std::string(const std::string& path, const std::map<std::string, std::string>&)>;

    PurchaseBackendTestServer(std::string secret, Reply reply) : _secret(std::move(secret)), _reply(std::move(reply))
    {
        _server.set_keep_alive_max_count(1);
        _server.Post(R"(/purchases/(productInfo|claim))", [this](const httplib::Request& req, httplib::Response& res) {
            Received r;
            r.path = req.path;
            r.params = parseFormText(req.body);
            r.signatureValid = TallyraTestServer::verify(_secret, r.params);
            std::string body;
            {
                std::lock_guard lock(_mutex);
                _received.push_back(r);
                body = _reply(r.path, r.params);
            }
            res.set_content(body, "application/json");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::yield();
    }
    ~PurchaseBackendTestServer()
    {
        _server.stop();
        _thread.join();
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::vector<Received> received() const
    {
        std::lock_guard lock(_mutex);
        return _received;
    }

  private:
    std::string _secret;
    Reply _reply;
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::vector<Received> _received;
};

} // namespace testing_support
