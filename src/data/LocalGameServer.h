#pragma once

#include <optional>
#include <string>

#include "platform/core/Json.h"

namespace bly {

class GameDataProperties;
class Ledger;

/// Answers the game-server API on the device, applying the economy rules to the ledger. Each answer is one JSON
/// object whose first key is "status"; a failed rule changes nothing.
class LocalGameServer {
public:
    /// Both must outlive the server; without a catalogue no vehicle, item or patient is known.
    LocalGameServer(Ledger& ledger, GameDataProperties* catalogue) : _ledger(ledger), _catalogue(catalogue) {}

    /// The answer's text, or none for a path that no endpoint serves. `product` is the store product of "/iap/".
    std::optional<std::string> ProcessLocal(const std::string& url, const Json& d, const std::string& product);
    /// The same as a document.
    std::optional<Json> Answer(const std::string& url, const Json& d, const std::string& product);

private:
    Json Introduce() const;
    Json Register(const Json& d) const;
    Json Statistics(const Json& d);
    Json Patient(const Json& d);
    Json BuyFuel(const Json& d);
    Json Pay(const Json& d);
    Json BuyItem(const Json& d);
    Json BuyVehicle(const Json& d);
    Json Advert();
    Json Offer(const Json& d);
    Json Rate();
    Json Grant(const std::string& product);
    Json Refund() const;
    int64_t AdvertReward() const;

    Ledger& _ledger;
    GameDataProperties* _catalogue;
};

}  // namespace bly
