#pragma once

#include <vector>

#include "data/GameLayers.h"
#include "world/ZoAsset.h"

namespace bly {

class ZoGameManager;

/// A car wash: while the player's vehicle is inside, the session offers the car-wash button, and the wash runs: the
/// model's gantry travels up and down the bay and its brushes turn. Empty, the machine stands still.
class ZoCarWash : public ZoAsset {
public:
    static constexpr const char* GantryPart = "Gantry";  ///< The model's node that carries the brushes.
    static constexpr const char* BrushPrefix = "Brush";  ///< Its children that turn about their own y axes.
    static constexpr float BrushTurn = 240;              ///< Degrees a second.
    static constexpr float GantryTravel = 3;             ///< m either side of the bay's middle.
    static constexpr float GantryCycle = 8;              ///< s for the gantry's trip there and back.

    static void Describe(Schema& s);
    int Count() const { return _count; }
    /// The vehicle is in the bay and the machine runs.
    bool Washing() const { return _count > 0; }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    struct Brush {
        Ref<SceneObject> Part;
        Quat Rest;
    };

    ZoGameManager* Session();
    static bool IsPlayer(const Collider& other);

    int _count = 0;
    Ref<ZoGameManager> _zogm;
    Ref<SceneObject> _gantry;
    Vec3 _gantryRest{0};
    std::vector<Brush> _brushes;
    float _run = 0;  ///< s the machine has run.
};

}  // namespace bly
