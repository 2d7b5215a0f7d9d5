#pragma once
// A loopback stand-in for the remote file store, run on a thread of the test process on
// 127.0.0.1 with a port the system picks. It serves the files of a folder under "/" and answers
// scripted faults for chosen paths: 404, 500, a reply cut short after half its bytes, a reply
// held back until the server stops (past any client time-out), or a 302 redirect (to a given
// place, or without one). It counts requests per path.
#include <httplib.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class FileStoreTestServer {
public:
    enum class Fault { None, NotFound, Status500, CutShort, Slow };

    explicit FileStoreTestServer(std::filesystem::path root) : _root(std::move(root))
    {
        _server.set_keep_alive_max_count(1);
        _server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::yield();
    }
    ~FileStoreTestServer()
    {
        {
            std::lock_guard lock(_mutex);
            _released = true;
        }
        _release.notify_all();
        _server.stop();
        _thread.join();
    }
    FileStoreTestServer(const FileStoreTestServer&) = delete;
    FileStoreTestServer& operator=(const FileStoreTestServer&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }
    const std::filesystem::path& root() const { return _root; }

    /// Writes a file of the store (folders are created).
    void put(const std::string& path, const std::string& content) const
    {
        const auto file = _root / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    void setFault(const std::string& path, Fault fault)
    {
        std::lock_guard lock(_mutex);
        _faults[path] = fault;
    }
    /// Answers the path with "302 Found" and a page of its own, sending the client to `location`
    /// (none when empty).
    void redirect(const std::string& path, const std::string& location)
    {
        std::lock_guard lock(_mutex);
        _redirects[path] = location;
    }
    /// Requests received for a path ("prod/versions.json").
    int requests(const std::string& path) const
    {
        std::lock_guard lock(_mutex);
        const auto it = _requests.find(path);
        return it == _requests.end() ? 0 : it->second;
    }

private:
    void handle(const httplib::Request& req, httplib::Response& res)
    {
        const std::string path = req.matches[1];
        Fault fault = Fault::None;
        {
            std::unique_lock lock(_mutex);
            ++_requests[path];
            if (const auto it = _redirects.find(path); it != _redirects.end()) {
                res.status = 302;
                if (!it->second.empty())
                    res.set_header("Location", it->second);
                res.set_content("<html><body>Found</body></html>", "text/html");
                return;
            }
            if (const auto it = _faults.find(path); it != _faults.end())
                fault = it->second;
            if (fault == Fault::Slow) {
                _release.wait(lock, [this] { return _released; });
                res.status = 503;
                return;
            }
        }
        if (fault == Fault::NotFound || fault == Fault::Status500) {
            res.status = fault == Fault::NotFound ? 404 : 500;
            res.set_content("fault", "text/plain");
            return;
        }
        std::ifstream in(_root / path, std::ios::binary);
        if (!in || path.find("..") != std::string::npos) {
            res.status = 404;
            return;
        }
        auto body = std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (fault == Fault::CutShort) {
            // Announces every byte, sends half, then drops the connection.
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset > 0)
                                             return false;
                                         sink.write(body->data(), body->size() / 2);
                                         return true;
                                     });
            return;
        }
        res.set_content(*body, "application/octet-stream");
    }

    std::filesystem::path _root;
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::condition_variable _release;
    bool _released = false;
    std::map<std::string, Fault> _faults;
    std::map<std::string, int> _requests;
    std::map<std::string, std::string> _redirects;
};

} // namespace testing_support
