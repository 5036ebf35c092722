#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/scene/EngineSystem.h"

namespace tw {

/// One GET request handed to an HttpClient. The frame thread only reads it;
/// the client's worker moves it through its states. Thread-safe to read.
class HttpRequest {
public:
    enum class State : uint8_t {
        Queued,    ///< waiting for the worker
        Running,   ///< on the wire
        Finished,  ///< a response came (any status; see responseCode)
        Failed,    ///< no response: refused, unreachable, timed out
        Dropped,   ///< never sent: pushed out of a full queue, or the client shut down
    };
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    [[nodiscard]] const std::string& url() const { return url_; }
    [[nodiscard]] State state() const { return state_.load(std::memory_order_acquire); }
    /// True once the request will not change again (Finished, Failed or Dropped).
    [[nodiscard]] bool isDone() const {
        const State s = state();
        return s == State::Finished || s == State::Failed || s == State::Dropped;
    }
    /// The HTTP status of a Finished request; 0 otherwise.
    [[nodiscard]] int responseCode() const { return responseCode_.load(std::memory_order_acquire); }

private:
    friend class HttpClient;
    std::string url_;
    std::atomic<State> state_{State::Queued};
    std::atomic<int> responseCode_{0};
};

/// Fire-and-forget HTTP GET requests on libcurl (a Service system of the
/// engine: `GetEngine().Get<HttpClient>()`).
///
/// `Get` only queues: it returns at once and nothing on the frame thread ever
/// waits for the network. One worker thread, started with the first request,
/// runs up to `maxInFlight` transfers at a time with short connect and total
/// timeouts. The queue is bounded: when it is full the oldest waiting request
/// is dropped, so a dead network never lets requests pile up. Responses are
/// discarded; a request's state tells how it ended.
///
/// Without an internet connection (the engine's Application reports none) a
/// request fails at once and nothing is sent. Only http and https addresses
/// are fetched, and redirects are not followed.
///
/// Shutting down (the destructor, or Shutdown) drops what waits, aborts what
/// runs and waits at most `shutdownWaitMs` for the worker; a worker still
/// stuck after that (a name lookup that will not end) is left to finish on
/// its own, so exiting the game is never held up for longer than a moment.
///
/// Main thread only, except reading HttpRequest states.
class HttpClient final : public EngineSystem {
public:
    struct Options {
        size_t queueCapacity = 32;    ///< requests waiting at most; more drop the oldest
        int maxInFlight = 4;          ///< transfers at once
        long connectTimeoutMs = 2000;
        long totalTimeoutMs = 5000;   ///< from the start of a transfer to its end
        int shutdownWaitMs = 200;     ///< the longest Shutdown waits for the worker
    };
    /// What the client did so far (diagnostics and tests).
    struct Counts {
        uint64_t queued = 0;    ///< accepted by Get
        uint64_t finished = 0;  ///< got a response
        uint64_t failed = 0;    ///< refused, unreachable, timed out (also without a connection)
        uint64_t dropped = 0;   ///< pushed out of the full queue or cut by shutdown
    };

    HttpClient() : HttpClient(Options{}) {}
    explicit HttpClient(Options options);
    ~HttpClient() override;

    /// Queues a GET of `url` and returns at once. The result is never null; a
    /// request that cannot be sent (no connection, not http/https, after
    /// Shutdown) comes back Failed or Dropped.
    std::shared_ptr<const HttpRequest> Get(std::string url);

    /// `text` with every byte but the unreserved characters (letters, digits,
    /// "-", ".", "_", "~") written as %XX, for use in a query value.
    [[nodiscard]] static std::string Escape(std::string_view text);

    [[nodiscard]] Counts counts() const;
    /// Requests accepted and not yet done (waiting or running).
    [[nodiscard]] size_t pending() const;
    [[nodiscard]] const Options& options() const { return options_; }

    /// Drops waiting requests, aborts running ones and stops the worker (see
    /// the class notes for how long it may take). Later requests are Dropped.
    void Shutdown();

private:
    struct Shared;
    void StartWorker();
    static void Work(std::shared_ptr<Shared> shared);

    Options options_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;  // joined when it ends in time, else left to end on its own
};

}  // namespace tw
