/*
 * Runs HTTP GETs on one background thread that drives a libcurl multi handle, while the caller
 * only queues and later reads atomic states. Get puts a request into a bounded queue in Shared and
 * starts the worker if there is none yet. Work moves requests from that queue into its own
 * transfer list, drives them and records how each ended. One mutex guards the queue, flags and
 * counters; the transfer list belongs to the worker alone. Shutdown sets the stop flag, wakes the
 * worker and then joins or detaches it.
 */
#include "engine/services/HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/services/Application.h"

namespace tw {

namespace {

// curl_global_init is not thread-safe: it runs once, on the thread that makes
// the first client (the main thread), before any worker exists.
void GlobalInit() {
    static const bool once = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)once;
}

bool IsWebUrl(std::string_view url) {
    auto starts = [url](std::string_view p) {
        if (url.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// libcurl takes a count smaller than it handed over as a write error and ends the transfer, so the
// full size is returned.
size_t Discard(char* /*data*/, size_t size, size_t count, void* /*user*/) { return size * count; }

}  // namespace

// Owned jointly by the client and the worker, so it lives until both let go of it. The options are
// const and can be read without the mutex.
struct HttpClient::Shared {
    explicit Shared(const Options& o) : options(o) {}
    const Options options;
    std::mutex mutex;
    std::condition_variable wake;      // the worker, when idle
    std::condition_variable finished;  // Shutdown, when the worker has ended
    std::deque<std::shared_ptr<HttpRequest>> queue;
    size_t running = 0;
    bool stop = false;
    bool workerStarted = false;
    bool workerEnded = false;
    CURLM* multi = nullptr;  // live while the worker runs; wakeups go to it under the mutex
    Counts counts;
};

HttpClient::HttpClient(Options options) : options_(options) {
    // A capacity of 0 would make Get take the front of an empty queue, and a limit of 0 would
    // leave the worker spinning on requests it never starts. Both are corrected before Shared
    // copies the options.
    if (options_.queueCapacity == 0) options_.queueCapacity = 1;
    if (options_.maxInFlight < 1) options_.maxInFlight = 1;
    shared_ = std::make_shared<Shared>(options_);
    GlobalInit();  // here, at start-up, not in the frame of the first request
}

HttpClient::~HttpClient() { Shutdown(); }

std::string HttpClient::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, so bytes from 0x80 up give an index of 8 to 15 and not a negative one. A space
        // (0x20) becomes %20, and the UTF-8 bytes C3 A9 become %C3%A9.
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
            u == '_' || u == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

std::shared_ptr<const HttpRequest> HttpClient::Get(std::string url) {
    auto request = std::make_shared<HttpRequest>(std::move(url));
    Shared& s = *shared_;
    Application* application = IsAdded() ? GetEngine().Find<Application>() : nullptr;
    const bool offline =
        application && application->internetReachability() == NetworkReachability::NotReachable;
    std::lock_guard<std::mutex> lock(s.mutex);
    // Tested first, so after Shutdown even an address that is not http or https ends as Dropped,
    // not Failed.
    if (s.stop) {
        request->state_.store(HttpRequest::State::Dropped, std::memory_order_release);
        ++s.counts.dropped;
        return request;
    }
    if (offline || !IsWebUrl(request->url())) {
        request->state_.store(HttpRequest::State::Failed, std::memory_order_release);
        ++s.counts.failed;
        return request;
    }
    // Running requests do not count against the capacity. With a capacity of 2 and A, B waiting, a
    // new C drops A and leaves B, C.
    if (s.queue.size() >= options_.queueCapacity) {
        s.queue.front()->state_.store(HttpRequest::State::Dropped, std::memory_order_release);
        s.queue.pop_front();
        ++s.counts.dropped;
    }
    s.queue.push_back(request);
    ++s.counts.queued;
    if (!s.workerStarted) {
        StartWorker();
    } else {
        // The worker sleeps on the condition variable when it has no transfers and in
        // curl_multi_poll when it has some, so both are signalled.
        s.wake.notify_one();
        if (s.multi) curl_multi_wakeup(s.multi);
    }
    return request;
}

HttpClient::Counts HttpClient::counts() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->counts;
}

size_t HttpClient::pending() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->queue.size() + shared_->running;
}

// Called with the mutex held.
void HttpClient::StartWorker() {
    Shared& s = *shared_;
    s.multi = curl_multi_init();
    s.workerStarted = true;
    worker_ = std::thread(&HttpClient::Work, shared_);
}

void HttpClient::Shutdown() {
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex);
    // The destructor comes here again after an explicit Shutdown, when the thread has already been
    // dealt with.
    if (s.stop) return;
    s.stop = true;
    for (auto& r : s.queue) {
        r->state_.store(HttpRequest::State::Dropped, std::memory_order_release);
        ++s.counts.dropped;
    }
    s.queue.clear();
    if (!s.workerStarted) return;
    s.wake.notify_one();
    if (s.multi) curl_multi_wakeup(s.multi);
    // The worker holds its own reference to the shared state, so a worker that
    // outlives this wait (stuck in a name lookup) still has everything it touches.
    const bool ended =
        s.finished.wait_for(lock, std::chrono::milliseconds(options_.shutdownWaitMs), [&s] { return s.workerEnded; });
    lock.unlock();
    if (ended) {
        worker_.join();  // it only has to return now
    } else {
        // Destroying a std::thread that is still joinable terminates the program, so a late worker
        // has to be detached.
        worker_.detach();
    }
}

void HttpClient::Work(std::shared_ptr<Shared> shared) {
    Shared& s = *shared;
    CURLM* multi = s.multi;  // set before the thread started, cleaned up only here
    std::vector<std::pair<CURL*, std::shared_ptr<HttpRequest>>> transfers;

    // Ends one transfer; counting it is left to the caller. The code is stored before the state,
    // so a reader that sees Finished also sees its status. The request is reached through the list
    // entry, so the erase comes last.
    auto finish = [&](CURL* easy, HttpRequest::State state, int code) {
        for (size_t i = 0; i < transfers.size(); ++i) {
            if (transfers[i].first != easy) continue;
            HttpRequest& r = *transfers[i].second;
            r.responseCode_.store(code, std::memory_order_release);
            r.state_.store(state, std::memory_order_release);
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            transfers.erase(transfers.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    };

    for (;;) {
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            // With transfers under way the worker must not block here, because libcurl moves them
            // on only when it is called.
            if (transfers.empty())
                s.wake.wait(lock, [&s] { return s.stop || !s.queue.empty(); });
            if (s.stop) break;
            // Start what waits, up to the limit of transfers at once.
            while (!s.queue.empty() && transfers.size() < static_cast<size_t>(s.options.maxInFlight)) {
                std::shared_ptr<HttpRequest> r = std::move(s.queue.front());
                s.queue.pop_front();
                CURL* easy = curl_easy_init();
                if (!easy) {
                    r->state_.store(HttpRequest::State::Failed, std::memory_order_release);
                    ++s.counts.failed;
                    continue;
                }
                curl_easy_setopt(easy, CURLOPT_URL, r->url().c_str());
                curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
                curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, s.options.connectTimeoutMs);
                curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, s.options.totalTimeoutMs);
                // A 302 is therefore the answer itself: the request ends as Finished with code
                // 302.
                curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
                curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
                curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
                curl_easy_setopt(easy, CURLOPT_USERAGENT, "Tamblewick");
                r->state_.store(HttpRequest::State::Running, std::memory_order_release);
                curl_multi_add_handle(multi, easy);
                transfers.emplace_back(easy, std::move(r));
            }
            // Set under the same lock that took requests off the queue, so pending() cannot miss
            // one between the two.
            s.running = transfers.size();
        }

        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            long code = 0;
            // CURLE_OK means that a response came, so a 404 ends as Finished with code 404. The
            // result is kept in a local because the message is no longer valid once finish has
            // removed the handle.
            const bool ok = msg->data.result == CURLE_OK;
            if (ok) curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &code);
            finish(msg->easy_handle, ok ? HttpRequest::State::Finished : HttpRequest::State::Failed,
                   static_cast<int>(code));
            std::lock_guard<std::mutex> lock(s.mutex);
            ++(ok ? s.counts.finished : s.counts.failed);
        }
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.running = transfers.size();
        }
        // Sleeps until a socket is ready, a timeout of libcurl's is due, or a
        // wakeup (a new request, shutdown) arrives.
        if (!transfers.empty()) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }

    // Shutdown: what still runs is cut off.
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.counts.dropped += transfers.size();
    }
    while (!transfers.empty()) finish(transfers.front().first, HttpRequest::State::Dropped, 0);
    std::lock_guard<std::mutex> lock(s.mutex);
    // Freed and cleared under the mutex, so Get and Shutdown, which test the pointer under it,
    // never wake a freed handle.
    curl_multi_cleanup(multi);
    s.multi = nullptr;
    s.running = 0;
    s.workerEnded = true;
    s.finished.notify_all();
}

}  // namespace tw
