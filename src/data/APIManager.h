#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include "data/APIResponse.h"
#include "data/Ledger.h"
#include "data/NetworkTransport.h"
#include "platform/scene/Component.h"

namespace bly {

class GameDataProperties;

/// What the request client keeps for the whole game, past the game-data object and scene loads.
struct RequestSession {
    int64_t Pel = 0;      ///< The session key; 0 for none.
    int64_t Counter = 0;  ///< The next request's "rc".
};

/// The game-server request client on the persistent game-data object. Every request is answered on the device by
/// the local game server, which keeps the account ledger, at the end of the frame in which it was sent. A network
/// transport for a remote server that speaks the same API is here too, and nothing starts it.
class APIManager : public Component {
public:
    std::string dictString;                             ///< The store product of the next "/iap/", set just before it.
    std::string Offset;                                 ///< The request salt.
    std::string Server = "http://localhost:10000/bly";  ///< The remote server; the settings' API address replaces it.

    static void Describe(Schema& s);
    /// The live client, or none.
    static APIManager* Instance();
    /// Later requests carry no session key until an answer brings one.
    static void ResetPel();

    /// Stamps the request with "pel" and "rc" and answers it at the end of this frame. The callback may be none.
    void SendRequest(const std::string& url, const Json& request, ResponseCallback callback, std::any context = {});
    /// The same, with a callback that is dropped once `owner` is gone.
    void SendRequest(const std::string& url, const Json& request, const Tracked& owner, ResponseCallback callback,
                     std::any context = {});
    void PostRequest(const std::string& url, const Json& request, ResponseCallback callback, std::any context = {});
    /// Through the network transport; no request path of the game calls it.
    void SendNetworkRequest(const std::string& url, const Json& request, ResponseCallback callback,
                            std::any context = {}, bool post = false);
    /// Seconds since the pending request was sent; 0 when none is.
    float WaitTime() const;
    /// The local game server's answer text; none for a path it does not serve.
    std::optional<std::string> ProcessLocal(const std::string& url, const Json& d);

    Ledger& GetLedger() { return _ledger; }
    const Ledger& GetLedger() const { return _ledger; }

private:
    void OnCreate() override;
    void OnDestroy() override;
    void OnQuit() override;

    Json Stamp(const Json& request, bool logSend);
    Routine SendRequestLocal(std::string url, JsonBox request, ResponseCallback callback, std::any context, bool post);
    Routine SendRequestNetwork(std::string url, JsonBox request, ResponseCallback callback, std::any context,
                               bool post);
    void Deliver(const Json& answer, std::any context, ResponseCallback callback, std::optional<APIRequest> request);
    void LogAnswer(const std::string& prefix, const std::string& text) const;

    Ledger _ledger;
    NetworkTransport _transport;
    std::optional<double> _time;  ///< When the pending request was sent, in game time.
};

}  // namespace bly
