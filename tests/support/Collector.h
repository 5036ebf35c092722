#pragma once
// An HTTP collector on a loopback port for the tests of requests the game
// sends: it records each request's first line and answers it (204), or takes
// connections and never answers, as a hung server does.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class Collector {
public:
    enum class Mode { Answer, Silent };

    explicit Collector(Mode mode = Mode::Answer) : mode_(mode) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listen_, 64);
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~Collector() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        thread_.join();
        for (int fd : held_) close(fd);
        close(listen_);
    }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    /// "127.0.0.1:PORT", as the setting "analytics.host" takes it.
    [[nodiscard]] std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] int Port() const { return port_; }

    /// The request lines seen so far ("GET /collect?... HTTP/1.1").
    [[nodiscard]] std::vector<std::string> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    /// Connections taken so far (a silent collector takes them and says nothing).
    [[nodiscard]] size_t Connections() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return connections_;
    }
    /// Waits (real time, at most `seconds`) until `n` requests were seen; true if they were.
    bool WaitForRequests(size_t n, double seconds = 10) {
        std::unique_lock<std::mutex> lock(mutex_);
        return seen_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return requests_.size() >= n; });
    }
    bool WaitForConnections(size_t n, double seconds = 10) {
        std::unique_lock<std::mutex> lock(mutex_);
        return seen_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return connections_ >= n; });
    }

    /// A loopback port that nothing listens on (the collector is down).
    static int ClosedPort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        close(fd);
        return ntohs(addr.sin_port);
    }

private:
    void Serve() {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stop_) return;
            }
            pollfd p{listen_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++connections_;
            }
            seen_.notify_all();
            if (mode_ == Mode::Silent) {
                held_.push_back(fd);
                continue;
            }
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd q{fd, POLLIN, 0};
                if (poll(&q, 1, 2000) <= 0) break;
                const ssize_t n = read(fd, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            static constexpr char kAnswer[] =
                "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            if (write(fd, kAnswer, sizeof kAnswer - 1) < 0) {
            }
            close(fd);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request.substr(0, request.find("\r\n")));
            }
            seen_.notify_all();
        }
    }

    Mode mode_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable seen_;
    std::vector<std::string> requests_;
    std::vector<int> held_;
    size_t connections_ = 0;
    bool stop_ = false;
};

}  // namespace testsupport
