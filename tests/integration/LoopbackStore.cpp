// loopback-store ROOT [--settings IN OUT] -- COMMAND [ARG...]
// A stand-in for the remote file store for the integration tests: serves the files of ROOT over
// plain http on 127.0.0.1, on a port the system picks, while it runs COMMAND. Every "@BASE@" in
// the arguments becomes the store's address ("http://127.0.0.1:PORT/"). With --settings it first
// writes OUT: the JSON object of IN with "remoteStorageBaseUrl" set to that address and
// "debugMode" on (the game takes a plain-http store in debug mode only). Prints one line per
// request ("GET /path STATUS") on standard error and exits with the command's status.
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

int usage()
{
    std::fputs("usage: loopback-store ROOT [--settings IN OUT] -- COMMAND [ARG...]\n", stderr);
    return 2;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3)
        return usage();
    const std::filesystem::path root = args[0];
    std::size_t i = 1;
    std::string settingsIn;
    std::string settingsOut;
    if (args[i] == "--settings") {
        if (args.size() < i + 3)
            return usage();
        settingsIn = args[i + 1];
        settingsOut = args[i + 2];
        i += 3;
    }
    if (i >= args.size() || args[i] != "--" || i + 1 >= args.size())
        return usage();
    ++i;

    httplib::Server server;
    server.Get(R"(/(.*))", [&root](const httplib::Request& req, httplib::Response& res) {
        const std::string path = req.matches[1];
        std::ifstream in(root / path, std::ios::binary);
        if (path.find("..") != std::string::npos || !in) {
            res.status = 404;
        } else {
            res.set_content(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                            "application/octet-stream");
        }
    });
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fputs("loopback-store: no port\n", stderr);
        return 1;
    }
    std::thread listener([&server] { server.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";

    int status = 1;
    try {
        if (!settingsIn.empty()) {
            std::ifstream in(settingsIn);
            nlohmann::ordered_json settings = nlohmann::ordered_json::parse(in);
            settings["remoteStorageBaseUrl"] = base;
            settings["debugMode"] = true;
            std::ofstream(settingsOut) << settings.dump(2);
        }
        std::vector<std::string> command;
        for (; i < args.size(); ++i)
            command.push_back(replaced(args[i], "@BASE@", base));
        std::vector<char*> commandArgv;
        for (std::string& a : command)
            commandArgv.push_back(a.data());
        commandArgv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::execvp(commandArgv[0], commandArgv.data());
            std::perror("loopback-store: exec");
            ::_exit(127);
        }
        int waitStatus = 0;
        if (child > 0 && ::waitpid(child, &waitStatus, 0) == child && WIFEXITED(waitStatus))
            status = WEXITSTATUS(waitStatus);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "loopback-store: %s\n", e.what());
    }
    server.stop();
    listener.join();
    return status;
}
