/*
 * Tests of APIManager's requests, from the stamp they get to the callback that takes the answer.
 * Most tests use addresses that the client answers itself: they send, run one frame so that the
 * answer is delivered, and then check. The last one starts a local HTTP server on its own thread
 * and checks signing, the headers and the session key over a real connection. `rc` and `pel` are
 * stamped onto requests from state that outlasts a single call, so the order of the sends matters
 * within a test.
 */
#include "data/APIManager.h"

#include <httplib.h>

#include <optional>
#include <thread>

#include "data/DataFixture.h"
#include "data/Globals.h"
#include "data/RuTools.h"
#include "data/SaveSecrets.h"
#include "platform/core/Log.h"

namespace bly {
namespace {

using namespace std::chrono_literals;

class APIManagerTest : public DataTest {
protected:
    /// The request as the client stamped it, read back from an answer that the client made itself.
    Json Stamped(const Json& request) {
        Json sent;
        // This address fails with "Unimplemented", and that answer carries its request; the
        // successful /introduce/ answer has none to read back.
        Api().SendRequest("/sellvehicle/", request, [&](APIResponse& r) { sent = r.Request()->Data(); });
        RunFrames(1);
        return sent;
    }
};

TEST_F(APIManagerTest, AnswersArriveAtTheEndOfTheFrame) {
    std::optional<APIResponse> answer;
    Api().SendRequest(
        "/sellvehicle/", Json{{"id", 0}}, [&](APIResponse& r) { answer = r; }, std::string("ctx"));
    // The callback must not run inside SendRequest().
    EXPECT_FALSE(answer);
    EXPECT_GE(Api().WaitTime(), 0);
    RunFrames(1);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->IsResponseSuccess());
    EXPECT_EQ(answer->Error(), "Unimplemented");
    EXPECT_EQ(answer->ErrorDescription(), "/sellvehicle/");
    ASSERT_TRUE(answer->Request());
    EXPECT_EQ(answer->Request()->Url(), "/sellvehicle/");
    EXPECT_EQ(Api().WaitTime(), 0);

    std::optional<APIResponse> ok;
    Api().SendRequest(
        "/introduce/", Json{{"id", 0}}, [&](APIResponse& r) { ok = r; }, 42);
    RunFrames(1);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->IsResponseSuccess());
    EXPECT_FALSE(ok->Request());
    EXPECT_EQ(std::any_cast<int>(ok->Context()), 42);
    EXPECT_EQ(ok->Token(), SaveSecrets::Get().SessionToken);
    // Data without a status does not count as success.
    EXPECT_FALSE(APIResponse(Json{{"funds", 3}}, {}, nullptr).IsResponseSuccess());
}

TEST_F(APIManagerTest, RequestsAreCounted) {
    EXPECT_EQ(Stamped(Json::object()).at("rc"), 0);
    // The caller's own `rc` of 99 is overwritten by the counter.
    const Json second = Stamped(Json{{"rc", 99}});
    EXPECT_EQ(second.at("rc"), 1);
    EXPECT_FALSE(second.contains("pel"));
    Api().SendRequest("/putsave/", Json::object(), nullptr);  // no callback: the answer is dropped
    RunFrames(1);
    // The request without a callback used up number 2.
    EXPECT_EQ(Stamped(Json::object()).at("rc"), 3);
    // The counter belongs to the game, not to the game-data object.
    Destroy(&Api().Object());
    RunFrames(1);
    StartGameData();
    EXPECT_EQ(Stamped(Json::object()).at("rc"), 4);
    // A new game, unlike a new game-data object, starts the count again.
    RestartGame();
    EXPECT_EQ(Stamped(Json::object()).at("rc"), 0);
}

TEST_F(APIManagerTest, ACallbackDiesWithItsOwner) {
    SceneObject& owner = Spawn(R"({"name": "Sheet"})");
    bool called = false;
    Api().SendRequest("/introduce/", Json::object(), owner, [&](APIResponse&) { called = true; });
    Shared<Scene>().DestroyNow(owner);  // as when a scene load takes the sheet away first
    RunFrames(1);
    EXPECT_FALSE(called);
}

TEST_F(APIManagerTest, DebugLinesHideTheSecrets) {
    Log::SetVerbose(true);
    Log::Capture capture;
    Send("/introduce/");
    Send("/getsave/");
    // Switched off before the checks, since a failing ASSERT leaves the test at once and would
    // leave verbose logging on.
    Log::SetVerbose(false);
    // Without any lines the loop below would pass without checking anything.
    ASSERT_FALSE(capture.DebugLines.empty());
    for (const std::string& line : capture.DebugLines) {
        EXPECT_EQ(line.find(SaveSecrets::Get().SessionToken), std::string::npos) << line;
        EXPECT_EQ(line.find(SaveSecrets::Get().SaveKey), std::string::npos) << line;
    }
}

TEST_F(APIManagerTest, NetworkTransportSignsAndTakesTheSessionKey) {
    httplib::Server server;
    std::vector<std::string> etags;
    // The address carries two parts after the name: the request as Base64 and its signature.
    server.Get(R"(/bly/introduce/([^/]+)/([^/]+)/)", [&](const httplib::Request& request, httplib::Response& response) {
        std::string json64 = request.matches[1].str();
        // Base64 may contain "/", which would split the address, so the client sends "~" in its
        // place.
        std::replace(json64.begin(), json64.end(), '~', '/');
        const std::string json = RuTools::GetBytes(json64).value_or("");
        // The server works out the signature itself from the decoded text; a single differing byte
        // gives "fail", and the check on `first` then fails.
        const bool signedWell =
            request.matches[2].str() ==
            RuTools::GetBase64pel(RuTools::GetMD5(SaveSecrets::Get().RequestSalt + SaveSecrets::Get().PasswordPrefix +
                                                  json + SaveSecrets::Get().RequestSalt));
        // Records what the client sends back: nothing at first, then the "e1" that the first
        // answer set.
        etags.push_back(request.get_header_value("ETag"));
        response.set_header("ETag", "e1");
        response.set_content(signedWell ? R"({"status": "ok", "pel": 4242})" : R"({"status": "fail"})", "text/plain");
    });
    server.Post("/bly/stats/", [&](const httplib::Request& request, httplib::Response& response) {
        const bool hasData = request.body.rfind("data=", 0) == 0 && !request.get_param_value("serial").empty();
        response.set_content(hasData ? R"({"status": "ok"})" : "", "text/plain");
    });
    server.set_keep_alive_max_count(1);  // so that stopping need not wait for an idle connection
    // Bound before the thread starts, so the port is known when the address is built.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    Api().Server = "http://127.0.0.1:" + std::to_string(port) + "/bly";

    const auto request = [&](const std::string& url, bool post) {
        std::optional<APIResponse> answer;
        Api().SendNetworkRequest(
            url, Json{{"id", 0}}, [&](APIResponse& r) { answer = r; }, {}, post);
        // A network answer comes at no fixed frame, so this polls, giving up after 300 rounds of
        // at least 5 ms, about 1.5 s.
        for (int i = 0; i < 300 && !answer; ++i) {
            RunFrames(1);
            std::this_thread::sleep_for(5ms);
        }
        return answer;
    };
    // A beta build logs each send, but not the request that the address carries (its Base64 starts "eyJ").
    Globals::Instance().Beta = true;
    Log::SetVerbose(true);
    // Held in an optional so that reset() can end the capture before the later requests are sent.
    std::optional<Log::Capture> capture(std::in_place);
    const std::optional<APIResponse> first = request("/introduce/", false);
    Globals::Instance().Beta = false;
    Log::SetVerbose(false);
    const std::vector<std::string> sendLines = capture->DebugLines;
    capture.reset();
    const std::optional<APIResponse> second = request("/introduce/", false);
    const std::optional<APIResponse> posted = request("/stats/", true);
    // The server has no handler under this path, so the request fails with an HTTP error although
    // the server is running.
    Api().Server = "http://127.0.0.1:" + std::to_string(port) + "/nowhere";
    const std::optional<APIResponse> lost = request("/introduce/", false);
    // Stopped and joined before the first ASSERT: leaving the test with the thread still joinable
    // would end the whole program.
    server.stop();
    thread.join();

    ASSERT_TRUE(first && second && posted && lost);
    ASSERT_FALSE(sendLines.empty());
    for (const std::string& line : sendLines) EXPECT_EQ(line.find("eyJ"), std::string::npos) << line;
    EXPECT_TRUE(first->IsResponseSuccess());
    EXPECT_TRUE(posted->IsResponseSuccess());
    EXPECT_EQ(etags, (std::vector<std::string>{"", "e1"}));
    EXPECT_EQ(lost->Error(), "HTTP Error");
    EXPECT_TRUE(lost->Request());
    // The key that an answer brought rides on every later request, until it is reset.
    EXPECT_EQ(Stamped(Json::object()).at("pel"), 4242);
    // Unlike `rc`, a `pel` that the caller sets is kept.
    EXPECT_EQ(Stamped(Json{{"pel", 1}}).at("pel"), 1);
    APIManager::ResetPel();
    EXPECT_FALSE(Stamped(Json::object()).contains("pel"));
}

}  // namespace
}  // namespace bly
