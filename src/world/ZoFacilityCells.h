#pragma once

#include "world/ZoCell.h"

namespace bly {

// Cells with a facility beside the road: besides the route arrow they show the turn into and out of it. The
// facility arrows are hidden whenever the cell is enabled.

/// The garage depot. Its route-arrow hiding leaves the facility arrows alone.
class ZoDepotCell : public ZoCell {
public:
    ZoDirection TurnRightEntry = ZoDirection::None;
    ZoDirection TurnRightExit = ZoDirection::None;
    Ref<SceneObject> EnterTurnRight, EnterTurnLeft, ExitTurnRight, ExitTurnLeft;

    static void Describe(Schema& s);
    void ResetDirectionArrows();
    void ShowDepotEntryDirection(ZoDirection entry);
    void ShowDepotExitDirection(ZoDirection exit);

protected:
    void OnEnable() override { ResetDirectionArrows(); }
};

class ZoFireDepotCell : public ZoCell {
public:
    Ref<SceneObject> Spawn;
    ZoDirection TurnRightEntry = ZoDirection::None;
    ZoDirection TurnRightExit = ZoDirection::None;
    ZoDirection StraightEntry = ZoDirection::None;
    ZoDirection StraightExit = ZoDirection::None;
    Ref<SceneObject> EnterTurnRight, EnterTurnLeft, EnterStraight, ExitTurnRight, ExitTurnLeft, ExitStraight;

    static void Describe(Schema& s);
    void HideDirectionArrow() override;
    void ResetDirectionArrows();
    void ShowDepotEntryDirection(ZoDirection entry);
    void ShowDepotExitDirection(ZoDirection exit);

protected:
    void OnEnable() override { ResetDirectionArrows(); }
};

class ZoFuelStationCell : public ZoCell {
public:
    ZoDirection RightTurnEntry = ZoDirection::None;
    Ref<SceneObject> EnterRightArrow, EnterLeftArrow, ExitRightArrow, ExitLeftArrow;

    static void Describe(Schema& s);
    void HideDirectionArrow() override;
    void ResetDirectionArrows();
    void ShowFuelEntryDirection(ZoDirection entry);
    void ShowFuelExitDirection(ZoDirection exit);

protected:
    void OnEnable() override { ResetDirectionArrows(); }
};

}  // namespace bly
