#pragma once

#include "world/ZoCell.h"

namespace bly {

/// A junction with an arrow object of its own for every movement but the U-turn, named entry-to-exit.
class ZoIntersection : public ZoCell {
public:
    Ref<SceneObject> N2S, S2N, E2W, W2E, N2E, N2W, S2W, S2E, E2N, E2S, W2N, W2S;

    static void Describe(Schema& s);
    void ShowDirectionArrow(ZoDirection cellentry, ZoDirection cellexit) override;
};

/// The junction with the hospital. Besides the route arrow it shows the turn into and out of the hospital, whose
/// chevrons face the player's way.
class ZoHospitalCell : public ZoIntersection {
public:
    /// Where the session places a vehicle at the hospital.
    Ref<SceneObject> Spawn;
    Ref<SceneObject> EnterFromNorth, EnterFromSouth, EnterFromWest, EnterFromEast;
    Ref<SceneObject> ExitToNorth, ExitToSouth, ExitToWest, ExitToEast;

    static void Describe(Schema& s);
    void HideDirectionArrow() override;
    void ResetDirectionArrows();
    /// East for anything but north, south or west. Neither hides the other arrows.
    void ShowDepotEntryDirection(ZoDirection entry);
    void ShowDepotExitDirection(ZoDirection exit);

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    std::array<SceneObject*, 8> FacilityArrows() const;
};

}  // namespace bly
