/*
 * Serves the files below a root folder over HTTP on the loopback interface and counts the requests
 * for each target. The constructor opens the socket and starts one thread, which takes connections
 * one after another, answers each and closes it. The counts are shared with the test's thread and
 * therefore guarded by a mutex.
 */
#include "support/TinyHttpServer.h"
#include "engine/platform/FileText.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// send may take just part of the data, so the loop goes on from what was sent. MSG_NOSIGNAL turns
// a client that has hung up into an error return, where a SIGPIPE would end the whole test
// process.
void SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

int BindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reports, so tests running
    // side by side do not collide.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}
}  // namespace

TinyHttpServer::TinyHttpServer(std::filesystem::path root, std::string dateHeader)
    : root_(std::move(root)), date_(std::move(dateHeader)) {
    listenFd_ = BindLoopback(port_);
    if (listenFd_ < 0) return;
    if (::listen(listenFd_, 16) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return;
    }
    thread_ = std::thread([this] { Serve(); });
}

TinyHttpServer::~TinyHttpServer() {
    // The flag is set before the shutdown wakes the blocked accept, so the thread sees it and
    // leaves its loop. The descriptor is closed after the join, because its number could otherwise
    // be reused while the thread still holds it.
    stopping_ = true;
    if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

int TinyHttpServer::UnusedPort() {
    int port = 0;
    const int fd = BindLoopback(port);
    if (fd >= 0) ::close(fd);  // bound but never listening, then released
    return port;
}

int TinyHttpServer::Count(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

int TinyHttpServer::Total() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& [path, count] : counts_) n += count;
    return n;
}

void TinyHttpServer::Serve() {
    while (!stopping_) {
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) {
            if (stopping_) return;
            continue;
        }
        Answer(fd);
        ::close(fd);
    }
}

void TinyHttpServer::Answer(int fd) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
    }
    // The request's body is read to its end, so the answer never races an unread upload.
    const size_t headEnd = request.find("\r\n\r\n") + 4;
    size_t length = 0;
    // Walks the header lines after the request line and stops at the blank one. With "GET /
    // HTTP/1.1" and "Content-Length: 2", at starts at 16, moves to 35, and headEnd - 2 is 35 too.
    for (size_t at = request.find("\r\n") + 2; at < headEnd - 2;) {
        const size_t end = request.find("\r\n", at);
        std::string header = request.substr(at, end - at);
        for (char& c : header) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // 15 is the length of "content-length:", and strtoul skips the blank after it. The line
        // was put in lower case because header names ignore case.
        if (header.rfind("content-length:", 0) == 0) length = std::strtoul(header.c_str() + 15, nullptr, 10);
        at = end + 2;
    }
    while (request.size() < headEnd + length && request.size() < (1u << 24)) {
        const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
    }
    std::istringstream line(request.substr(0, request.find("\r\n")));
    std::string method, target;
    line >> method >> target;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Counted under the full target with its query string, while the file is looked up without
        // it.
        ++counts_[target];
    }
    std::string status = "200 OK", body;
    const std::string path = target.substr(0, target.find('?'));
    const bool safe = path.rfind('/', 0) == 0 && path.find("..") == std::string::npos;
    std::optional<std::string> file;
    if (safe && std::filesystem::is_regular_file(root_ / path.substr(1)))
        file = ReadFileText((root_ / path.substr(1)).string());
    if (file) {
        body = std::move(*file);
    } else {
        status = "404 Not Found";
        body = "not found";
    }
    std::string head = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nConnection: close\r\n";
    if (!date_.empty()) head += "Date: " + date_ + "\r\n";
    SendAll(fd, head + "\r\n" + body);
}
