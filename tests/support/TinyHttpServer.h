#pragma once
// A small HTTP/1.1 file server on 127.0.0.1 for tests: answers every request with the file of
// its path (the query left out, whatever the method; 404 when there is none), counts the
// requests per target, and adds a fixed "Date" header. Started and stopped by the test that
// owns it; one connection at a time, each closed after its answer.
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class TinyHttpServer {
public:
    explicit TinyHttpServer(std::filesystem::path root, std::string dateHeader = "Sun, 06 Nov 1994 08:49:37 GMT");
    ~TinyHttpServer();
    TinyHttpServer(const TinyHttpServer&) = delete;
    TinyHttpServer& operator=(const TinyHttpServer&) = delete;

    bool ok() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // Requests seen for a path ("/tallstep/…"), and in all.
    int Count(const std::string& path) const;
    int Total() const;

    // A port on which nothing listens (a dead server).
    static int UnusedPort();

private:
    void Serve();
    void Answer(int fd);

    std::filesystem::path root_;
    std::string date_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, int> counts_;
    std::thread thread_;
};
