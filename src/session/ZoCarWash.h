#pragma once

#include "world/ZoAsset.h"

namespace bly {

class ZoGameManager;

/// A car wash: while the player's vehicle is inside, the session offers the car-wash button.
class ZoCarWash : public ZoAsset {
public:
    static constexpr const char* PlayerTag = "ZoTrigger";

    static void Describe(Schema& s);
    int Count() const { return _count; }

protected:
    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    ZoGameManager* Session();
    static bool IsPlayer(const Collider& other);

    int _count = 0;
    Ref<ZoGameManager> _zogm;
};

}  // namespace bly
