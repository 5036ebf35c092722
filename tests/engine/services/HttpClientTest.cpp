/*
 * Runs the HTTP client against a local Collector server: a request that succeeds, ways to fail,
 * the bounded queue, shutdown and percent-encoding. Get() returns a shared request at once, and
 * the tests watch its state change while a worker carries it out. Client() has to run before a
 * test touches app, and a state that depends on the worker is read after Settles(), a wait on the
 * server or Shutdown().
 */
#include "engine/services/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/services/Application.h"
#include "tests/support/Collector.h"

namespace tw {
namespace {

using testsupport::Collector;
using State = HttpRequest::State;

// Waits (real time) for the worker to finish a request; the frame thread never does this.
bool Settles(const std::shared_ptr<const HttpRequest>& r, double seconds = 10) {
    // The steady clock keeps a change of the system time from stretching or cutting the wait. The
    // last isDone() still counts a request that finished right at the deadline.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!r->isDone() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return r->isDone();
}

class HttpClientTest : public ::testing::Test {
protected:
    HttpClient& Client(HttpClient::Options options = {}) {
        app = &engine.AddSystem<Application>();
        app->SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        return engine.AddSystem<HttpClient>(options);
    }
    Engine engine;
    Application* app = nullptr;
};

TEST_F(HttpClientTest, AGetReachesTheServerAsWrittenAndFinishesWithItsStatus) {
    Collector collector;
    HttpClient& http = Client();
    auto r = http.Get("http://" + collector.Host() + "/collect?v=1&cd=Level%20Selection");
    ASSERT_TRUE(Settles(r));
    EXPECT_EQ(r->state(), State::Finished);
    EXPECT_EQ(r->responseCode(), 204);
    ASSERT_TRUE(collector.WaitForRequests(1));
    EXPECT_EQ(collector.Requests().front(), "GET /collect?v=1&cd=Level%20Selection HTTP/1.1");
    EXPECT_EQ(http.counts().finished, 1u);
    EXPECT_EQ(http.pending(), 0u);
}

TEST_F(HttpClientTest, WhatCannotBeSentFailsQuietlyAndSendsNothing) {
    Collector collector;
    HttpClient& http = Client();
    const std::string closed = "http://127.0.0.1:" + std::to_string(Collector::ClosedPort()) + "/collect";
    auto refused = http.Get(closed);
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", ""})
        EXPECT_EQ(http.Get(url)->state(), State::Failed) << url;  // at once, no worker involved
    // Six failures in the end: the refused connection, four URLs and this request made while
    // offline. The refused one may still be under way here.
    app->SetReachabilityOverride(NetworkReachability::NotReachable);
    EXPECT_EQ(http.Get("http://" + collector.Host() + "/offline")->state(), State::Failed);
    ASSERT_TRUE(Settles(refused));
    EXPECT_EQ(refused->state(), State::Failed);
    EXPECT_EQ(collector.Connections(), 0u);
    EXPECT_EQ(http.counts().failed, 6u);
}

TEST_F(HttpClientTest, AServerThatNeverAnswersTimesOut) {
    Collector silent(Collector::Mode::Silent);
    HttpClient::Options o;
    o.totalTimeoutMs = 300;
    HttpClient& http = Client(o);
    auto r = http.Get("http://" + silent.Host() + "/collect");
    ASSERT_TRUE(Settles(r));
    EXPECT_EQ(r->state(), State::Failed);
    EXPECT_EQ(silent.Connections(), 1u);
}

TEST_F(HttpClientTest, WhileTheNetworkHangsRequestsQueueBoundedDroppingTheOldest) {
    Collector silent(Collector::Mode::Silent);
    HttpClient::Options o;
    o.maxInFlight = 1;
    o.queueCapacity = 3;
    o.totalTimeoutMs = 60000;
    HttpClient& http = Client(o);
    const std::string url = "http://" + silent.Host() + "/collect";
    auto stuck = http.Get(url);
    // Until the server has seen a connection, the first request might still be queued, and as the
    // oldest it would be dropped itself.
    ASSERT_TRUE(silent.WaitForConnections(1));
    // The worker is held by the server; every Get still returns at once.
    std::vector<std::shared_ptr<const HttpRequest>> more;
    // With one slot taken and room for three, requests 0 to 2 fill the queue, 3 pushes out 0 and 4
    // pushes out 1. One running and three queued make pending() 4.
    for (int i = 0; i < 5; ++i) more.push_back(http.Get(url));
    EXPECT_EQ(stuck->state(), State::Running);
    EXPECT_EQ(more[0]->state(), State::Dropped);
    EXPECT_EQ(more[1]->state(), State::Dropped);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(more[i]->state(), State::Queued);
    EXPECT_EQ(http.pending(), 4u);
    EXPECT_EQ(http.counts().dropped, 2u);

    // Shutting down cuts the hung transfer off instead of waiting for its timeout.
    http.Shutdown();
    // Read without Settles(): Shutdown() has to settle running and queued requests before it
    // returns. A later Get() still hands back a request, already Dropped.
    EXPECT_EQ(stuck->state(), State::Dropped);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(more[i]->state(), State::Dropped);
    EXPECT_EQ(http.Get(url)->state(), State::Dropped);
}

TEST(HttpClientEscape, KeepsUnreservedCharactersAndEncodesEveryOtherByte) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"MainMenu", "MainMenu"},
        {"Level Selection", "Level%20Selection"},
        {"a&b=c?d/e#f+g", "a%26b%3Dc%3Fd%2Fe%23f%2Bg"},
        {"-._~09azAZ", "-._~09azAZ"},
        {"caf\xc3\xa9 100%", "caf%C3%A9%20100%25"},
        {"", ""},
    };
    // Encoding goes byte by byte in uppercase hex, so the two UTF-8 bytes C3 A9 become %C3%A9.
    for (const Case& c : cases) EXPECT_EQ(HttpClient::Escape(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tw
