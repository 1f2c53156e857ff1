#pragma once

#include "world/ZoAsset.h"

namespace bly {

/// A fuel station's forecourt: while the player's vehicle stands in its trigger the session offers the fuel button.
class ZoFuelStation : public ZoAsset {
public:
    static void Describe(Schema& s);
    /// Colliders of the player's vehicle inside the trigger.
    int Count() const { return _counter; }

protected:
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    int _counter = 0;
};

}  // namespace bly
