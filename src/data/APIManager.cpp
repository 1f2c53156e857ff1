/*
 * Answers the game's requests through callbacks, either from a server inside the process or over
 * HTTP. SendRequest and PostRequest both go to the local server; SendNetworkRequest alone uses the
 * network. Each stamps a copy of the request and starts a routine, which waits, gets the answer
 * and passes it to Deliver. The session number and request counter sit in the shared
 * RequestSession, while the ledger, the network transport and the waiting time belong to the
 * component.
 */
#include "data/APIManager.h"

#include <nlohmann/json.hpp>

#include "data/GameDataProperties.h"
#include "data/Globals.h"
#include "data/LocalGameServer.h"
#include "data/RuTools.h"
#include "data/SaveSecrets.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/host/HttpClient.h"
#include "platform/scene/Schema.h"

namespace bly {

void APIManager::Describe(Schema& s) {
    Component::Describe(s);
    s.Field("Server", &APIManager::Server);
}

APIManager* APIManager::Instance() {
    return Current<APIManager>().Get();
}

// Zero means no session number: requests go out without one until an answer brings a new one.
void APIManager::ResetPel() {
    Shared<RequestSession>().Pel = 0;
}

void APIManager::OnCreate() {
    // A configured address replaces the Server value; an empty one leaves it alone.
    if (const std::string& address = Globals::Instance().API_URL; !address.empty()) Server = address;
    Offset = SaveSecrets::Get().RequestSalt;
    _ledger = Ledger{};
    Current<APIManager>() = this;
}

void APIManager::OnDestroy() {
    // Another manager may have become the current one since, and its registration must survive
    // this one's end.
    if (Current<APIManager>().Get() == this) Current<APIManager>() = nullptr;
}

void APIManager::OnQuit() {
    Shared<Preferences>().SetInt("IsSign", 0);
}

// Works on a copy, so the caller's request stays as it was. With Pel 7 and Counter 3, an object
// gains pel 7 and rc 3, and the next one gets rc 4. A pel set by the caller is kept, but rc is
// overwritten. A request that is not an object passes unchanged and uses up no number.
Json APIManager::Stamp(const Json& request, bool logSend) {
    Json stamped = request;
    if (stamped.is_object()) {
        RequestSession& session = Shared<RequestSession>();
        if (session.Pel != 0 && !stamped.contains("pel")) stamped["pel"] = session.Pel;
        stamped["rc"] = session.Counter++;
    }
    if (logSend) Log::Debug("----------11111");
    // The manager keeps one start time, so a later request restarts the wait that WaitTime
    // reports, and an arriving answer clears it to 0.
    _time = Time().Now;
    return stamped;
}

void APIManager::SendRequest(const std::string& url, const Json& request, ResponseCallback callback, std::any context) {
    const Json stamped = Stamp(request, true);
    StartRoutine(SendRequestLocal(url, stamped, std::move(callback), std::move(context), false));
}

void APIManager::SendRequest(const std::string& url, const Json& request, const Tracked& owner,
                             ResponseCallback callback, std::any context) {
    ResponseCallback guarded;
    // An empty callback is left empty, because Deliver tests for that; a wrapped one would look
    // callable.
    if (callback) guarded = WhileAlive(owner, std::move(callback));
    SendRequest(url, request, std::move(guarded), std::move(context));
}

void APIManager::PostRequest(const std::string& url, const Json& request, ResponseCallback callback, std::any context) {
    const Json stamped = Stamp(request, false);
    StartRoutine(SendRequestLocal(url, stamped, std::move(callback), std::move(context), true));
}

void APIManager::SendNetworkRequest(const std::string& url, const Json& request, ResponseCallback callback,
                                    std::any context, bool post) {
    const Json stamped = Stamp(request, false);
    StartRoutine(SendRequestNetwork(url, stamped, std::move(callback), std::move(context), post));
}

float APIManager::WaitTime() const {
    return _time ? static_cast<float>(Time().Now - *_time) : 0.f;
}

std::optional<std::string> APIManager::ProcessLocal(const std::string& url, const Json& d) {
    // The server object lasts for one request; the ledger handed to it belongs to the manager.
    return LocalGameServer(_ledger, Get<GameDataProperties>()).ProcessLocal(url, d, dictString);
}

void APIManager::LogAnswer(const std::string& prefix, const std::string& text) const {
    // Spares the parsing and masking when debug lines are not printed.
    if (!Log::IsVerbose()) return;
    const std::optional<Json> answer = ParseJson(text);
    Log::Debug("{}{}", prefix, answer ? WriteJson(SaveSecrets::Masked(*answer)) : text);
}

// The parameters are taken by value because the routine goes on after its caller has returned.
Routine APIManager::SendRequestLocal(std::string url, JsonBox request, ResponseCallback callback, std::any context,
                                     bool post) {
    APIRequest kept(url, *request, post);
    const bool beta = Globals::Instance().Beta;
    if (beta) Log::Debug("APIManagerLocal: {}, send size={}", url, url.size());
    // Puts the work off to the end of the frame, so the callback does not run inside the call that
    // sent the request.
    co_await Wait::EndOfFrame;

    _time.reset();
    const std::optional<std::string> result = ProcessLocal(url, *request);
    LogAnswer("----------------------", result.value_or(""));
    if (beta) {
        Log::Debug("----------------------3232");
        if (!result || result->empty()) {
            Log::Debug("APIManager: No response{}", url);
        } else {
            Log::Debug("----------------------55");
            LogAnswer(fmt::format("APIManager: recv size={}, data=", result->size()), *result);
        }
    }
    // No result and an empty one both count as an unknown endpoint: the callback gets a failure
    // naming the url, along with the kept request.
    if (!result || result->empty()) {
        const Json failure{{"status", "fail"}, {"error", "Unimplemented"}, {"errorLong", url}};
        Deliver(failure, std::move(context), std::move(callback), std::move(kept));
        co_return;
    }
    const std::optional<Json> answer = ParseJson(*result);
    // Text that does not parse is delivered as an empty object, so the callback still runs.
    Deliver(answer.value_or(Json::object()), std::move(context), std::move(callback), std::nullopt);
}

Routine APIManager::SendRequestNetwork(std::string url, JsonBox request, ResponseCallback callback, std::any context,
                                       bool post) {
    APIRequest kept(url, *request, post);
    const HttpRequest http =
        NetworkTransport::Build(Server, url, request.IsNull() ? nullptr : &*request, post, _transport.ETag());
    // The address carries the whole request, session key and token included: the log names the endpoint only.
    if (Globals::Instance().Beta)
        Log::Debug("APIManager: {}, send size={}", Server + NetworkTransport::EscapePath(url), http.Url.size());
    HttpClient& client = Shared<HttpClient>();
    const HttpTransfer transfer = client.Start(http);
    while (!transfer.IsDone()) {
        client.Poll();
        // A transfer that this poll completes is handled at once, not a frame later.
        if (transfer.IsDone()) break;
        co_await Wait::NextFrame;
    }
    _time.reset();
    const HttpResponse& response = transfer.Response();
    if (Globals::Instance().Beta)
        LogAnswer(fmt::format("APIManager: recv size={}, data=", response.Body.size()), response.Body);
    const std::optional<Json> answer = _transport.Receive(response);
    if (!answer) co_return;  // an empty answer delivers nothing
    // Only an answer whose error is "HTTP Error" carries its request along; other answers,
    // including other errors, go without it.
    const bool failed = RuTools::GetDictString("error", *answer) == std::optional<std::string>("HTTP Error");
    Deliver(*answer, std::move(context), std::move(callback), failed ? std::optional<APIRequest>(kept) : std::nullopt);
}

void APIManager::Deliver(const Json& answer, std::any context, ResponseCallback callback,
                         std::optional<APIRequest> request) {
    RequestSession& session = Shared<RequestSession>();
    // The first answer with a pel sets the session's number, and later ones do not change it until
    // ResetPel. This precedes the callback test, so a request sent without a callback can set it
    // too.
    if (session.Pel == 0 && answer.is_object() && answer.contains("pel"))
        session.Pel = RuTools::GetDictLong("pel", answer);
    if (!callback) return;
    // The callback is passed without a move because it is still called on the next line.
    APIResponse response(answer, std::move(context), callback, std::move(request));
    callback(response);
}

}  // namespace bly
