#pragma once

#include "world/ZoAsset.h"

namespace bly {

class Collider;
class TweenRotation;

/// A toll gate or a ferry's ramp: a barrier that swings open for traffic cars as they arrive and shuts behind them,
/// unless the player's vehicle is still before it.
/// The player passes a free gate at once; at a priced one the session offers the toll button, and the gate opens
/// once the toll is paid. The map record's custom element is [ferry, price in advert values, active].
class ZoTollGate : public ZoAsset {
public:
    static constexpr float DefaultPrice = .1f;  ///< Advert values.
    static constexpr float FreeBelow = .01f;    ///< A price of this or less makes the gate free.

    float PriceInAdValue = DefaultPrice;
    bool Ferry = false;
    bool Active = true;     ///< An inactive gate ignores every vehicle.
    Ref<SceneObject> Gate;  ///< The barrier; its rotation tween swings it open forward and shut in reverse.
    Ref<Collider> GateCollider;

    static void Describe(Schema& s);

    bool IsFree() const { return PriceInAdValue <= FreeBelow; }
    bool IsOpen() const { return _open; }
    void Open();
    void Close();
    Json SerializeCustom() const override;
    void DeSerializeCustom(const Json* custom) override;

    int PlayerCount() const { return _counter; }
    int TrafficCount() const { return _npccounter; }

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Ref<TweenRotation> _tw;
    int _counter = 0;
    int _npccounter = 0;
    bool _open = false;
};

}  // namespace bly
