/*
 * Tests the HTTP client against a real server on the loopback address, without any outside
 * network. The server answers on threads of its own, while the client moves forward when the test
 * calls Poll, as a frame loop would. A test registers its handlers, starts the server, starts
 * transfers and polls until they end. Failures arrive as a finished transfer with an error text or
 * status, not as exceptions.
 */
#include "platform/host/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

namespace bly {
namespace {

using namespace std::chrono_literals;

/// A server on the loopback address for one test, stopped when the test ends.
class LoopbackServer {
public:
    // Handlers are registered here before Start, so that the serving thread does not read the
    // routes while they change.
    httplib::Server Server;

    void Start() {
        // The system picks a free port, so test runs side by side do not collide.
        Port = Server.bind_to_any_port("127.0.0.1");
        // The thread keeps a pointer to this object, which therefore has to stay in place until
        // the destructor has joined it.
        _thread = std::thread([this] { Server.listen_after_bind(); });
        // Waits up to about a second (200 times 5 ms) until the server is running, so the first
        // request does not come too early.
        for (int i = 0; i < 200 && !Server.is_running(); ++i) std::this_thread::sleep_for(5ms);
    }
    ~LoopbackServer() {
        // Stop comes before join: listening returns only once the server is stopped, so the other
        // order would wait for ever.
        Server.stop();
        if (_thread.joinable()) _thread.join();
    }
    // Good only after Start, as the port is 0 until then.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port) + path; }

    int Port = 0;

private:
    std::thread _thread;
};

/// Polls until the transfer ends, at most a few seconds.
void Finish(HttpClient& client, const HttpTransfer& transfer) {
    // About 5 seconds at most (500 times 10 ms). On a timeout it simply returns, and the caller's
    // expectations show the failure.
    for (int i = 0; i < 500 && !transfer.IsDone(); ++i) {
        client.Poll();
        std::this_thread::sleep_for(10ms);
    }
}

TEST(HttpClient, GetAndPostOverLoopback) {
    LoopbackServer loopback;
    // Sends back part of the path and a request header, so one body shows that both arrived.
    loopback.Server.Get(R"(/api/(.*))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_header("ETag", "v7");
        response.set_content(request.matches[1].str() + "|" + request.get_header_value("X-Test"), "text/plain");
    });
    loopback.Server.Post("/api/post", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.body + "|" + request.get_param_value("serial"), "text/plain");
    });
    loopback.Server.Get("/missing",
                        [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    loopback.Start();

    HttpClient client;
    const HttpTransfer get = client.Start({.Url = loopback.Url("/api/abc"), .Headers = {{"X-Test", "yes"}}});
    const HttpTransfer post =
        client.Start({.Url = loopback.Url("/api/post?serial=s1"), .Post = true, .Body = "data=xyz"});
    const HttpTransfer missing = client.Start({.Url = loopback.Url("/missing")});
    // The three transfers share one client, so polling for the first also carries the other two
    // forward.
    Finish(client, get);
    Finish(client, post);
    Finish(client, missing);

    EXPECT_TRUE(get.Response().Succeeded());
    EXPECT_EQ(get.Response().Body, "abc|yes");
    // The server sent "ETag", so header names are looked up without regard to case.
    EXPECT_EQ(get.Response().Header("etag"), "v7");
    EXPECT_EQ(post.Response().Body, "data=xyz|s1");
    EXPECT_EQ(missing.Response().Status, 404);
    // A 404 is a complete answer with a status, yet it does not count as success.
    EXPECT_FALSE(missing.Response().Succeeded());
    EXPECT_EQ(client.Pending(), 0u);
}

TEST(HttpClient, NeverBlocksAFrame) {
    LoopbackServer loopback;
    loopback.Server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
        // Four times the 100 ms allowed for a single Poll below, so a call that waited for the
        // answer would show up clearly.
        std::this_thread::sleep_for(400ms);
        response.set_content("late", "text/plain");
    });
    loopback.Start();

    HttpClient client;
    const HttpTransfer slow = client.Start({.Url = loopback.Url("/slow")});
    auto longest = 0ms;
    for (int i = 0; i < 500 && !slow.IsDone(); ++i) {
        const auto before = std::chrono::steady_clock::now();
        client.Poll();
        // Only the time inside Poll is measured; the sleep between the rounds is left out.
        longest = std::max(
            longest, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before));
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(slow.Response().Body, "late");
    EXPECT_LT(longest, 100ms);
}

TEST(HttpClient, FailuresAndCancelling) {
    LoopbackServer loopback;
    loopback.Server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(300ms);
        response.set_content("late", "text/plain");
    });
    loopback.Server.Get("/big", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(3000, 'x'), "text/plain");
    });
    loopback.Start();
    // The neighbouring port stands in for one where nothing listens. After 65535 comes no valid
    // port, so that case falls back to 1.
    const std::string closed = "http://127.0.0.1:" + std::to_string(loopback.Port + 1 == 65536 ? 1 : loopback.Port + 1);

    HttpClient client;
    const HttpTransfer refused = client.Start({.Url = closed + "/nothing", .TimeoutSeconds = 2});
    HttpTransfer cancelled = client.Start({.Url = loopback.Url("/slow")});
    const HttpTransfer tooLong = client.Start({.Url = loopback.Url("/big"), .MaxBodyBytes = 1000});
    // The limit is inclusive: 3000 bytes pass a limit of 3000, while the same answer fails at 1000
    // and leaves no partial body.
    const HttpTransfer longEnough = client.Start({.Url = loopback.Url("/big"), .MaxBodyBytes = 3000});
    // One poll sets the transfers going, so the cancel meets one already under way. The server's
    // 300 ms delay keeps it from finishing first.
    client.Poll();
    cancelled.Cancel();
    Finish(client, refused);
    // A cancelled transfer also ends as done, with "cancelled" as its error, so callers wait for
    // it like any other.
    Finish(client, cancelled);
    Finish(client, tooLong);
    Finish(client, longEnough);
    EXPECT_FALSE(tooLong.Response().Succeeded());
    EXPECT_TRUE(tooLong.Response().Body.empty());
    EXPECT_NE(tooLong.Response().Error.find("longer"), std::string::npos) << tooLong.Response().Error;
    EXPECT_EQ(longEnough.Response().Body.size(), 3000u);
    EXPECT_FALSE(refused.Response().Succeeded());
    EXPECT_FALSE(refused.Response().Error.empty());
    EXPECT_EQ(cancelled.Response().Error, "cancelled");
}

}  // namespace
}  // namespace bly
