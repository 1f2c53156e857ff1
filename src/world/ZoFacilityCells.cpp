/*
 * Lights the arrows for turning into and out of a garage depot, fire depot or fuel station. Each
 * cell is configured with the sides that count as a right turn, and the fire depot also with those
 * that lead straight on; the show methods compare the given side with these and switch on one
 * arrow. They do not hide what was shown before, so a caller that changes direction has to reset
 * the arrows first.
 */
#include "world/ZoFacilityCells.h"

#include <initializer_list>

#include "platform/scene/Schema.h"

namespace bly {

namespace {
// Empty slots are skipped, so a cell template need not have all its arrows.
void HideAll(std::initializer_list<SceneObject*> arrows) {
    for (SceneObject* arrow : arrows)
        if (arrow) arrow->SetActive(false);
}
void ShowOne(SceneObject* arrow) {
    if (arrow) arrow->SetActive(true);
}
}  // namespace

void ZoDepotCell::Describe(Schema& s) {
    ZoCell::Describe(s);
    s.Field("TurnRightEntry", &ZoDepotCell::TurnRightEntry)
        .Field("TurnRightExit", &ZoDepotCell::TurnRightExit)
        .Field("EnterTurnRight", &ZoDepotCell::EnterTurnRight)
        .Field("EnterTurnLeft", &ZoDepotCell::EnterTurnLeft)
        .Field("ExitTurnRight", &ZoDepotCell::ExitTurnRight)
        .Field("ExitTurnLeft", &ZoDepotCell::ExitTurnLeft);
}

void ZoDepotCell::ResetDirectionArrows() {
    HideAll({EnterTurnRight, EnterTurnLeft, ExitTurnRight, ExitTurnLeft});
}

// Left is the fallback, not a side that is checked: with `TurnRightEntry` at north, an entry from
// north shows the right arrow, and south or `None` the left one.
void ZoDepotCell::ShowDepotEntryDirection(ZoDirection entry) {
    ShowOne(entry == TurnRightEntry ? EnterTurnRight : EnterTurnLeft);
}

void ZoDepotCell::ShowDepotExitDirection(ZoDirection exit) {
    ShowOne(exit == TurnRightExit ? ExitTurnRight : ExitTurnLeft);
}

void ZoFireDepotCell::Describe(Schema& s) {
    ZoCell::Describe(s);
    s.Field("Spawn", &ZoFireDepotCell::Spawn)
        .Field("TurnRightEntry", &ZoFireDepotCell::TurnRightEntry)
        .Field("TurnRightExit", &ZoFireDepotCell::TurnRightExit)
        .Field("StraightEntry", &ZoFireDepotCell::StraightEntry)
        .Field("StraightExit", &ZoFireDepotCell::StraightExit)
        .Field("EnterTurnRight", &ZoFireDepotCell::EnterTurnRight)
        .Field("EnterTurnLeft", &ZoFireDepotCell::EnterTurnLeft)
        .Field("EnterStraight", &ZoFireDepotCell::EnterStraight)
        .Field("ExitTurnRight", &ZoFireDepotCell::ExitTurnRight)
        .Field("ExitTurnLeft", &ZoFireDepotCell::ExitTurnLeft)
        .Field("ExitStraight", &ZoFireDepotCell::ExitStraight);
}

// Widens the plain cell's hiding, so that one call clears the route arrow and the six facility
// arrows together.
void ZoFireDepotCell::HideDirectionArrow() {
    ZoCell::HideDirectionArrow();
    ResetDirectionArrows();
}

void ZoFireDepotCell::ResetDirectionArrows() {
    HideAll({EnterTurnRight, EnterTurnLeft, EnterStraight, ExitTurnRight, ExitTurnLeft, ExitStraight});
}

// Right is tested before straight, so it wins if both are set to the same side. With both left at
// `None`, an entry of `None` therefore shows the right arrow.
void ZoFireDepotCell::ShowDepotEntryDirection(ZoDirection entry) {
    ShowOne(entry == TurnRightEntry ? EnterTurnRight : entry == StraightEntry ? EnterStraight : EnterTurnLeft);
}

// Compares with the exit fields only, so the way out can be configured apart from the way in.
void ZoFireDepotCell::ShowDepotExitDirection(ZoDirection exit) {
    ShowOne(exit == TurnRightExit ? ExitTurnRight : exit == StraightExit ? ExitStraight : ExitTurnLeft);
}

void ZoFuelStationCell::Describe(Schema& s) {
    ZoCell::Describe(s);
    s.Field("RightTurnEntry", &ZoFuelStationCell::RightTurnEntry)
        .Field("EnterRightArrow", &ZoFuelStationCell::EnterRightArrow)
        .Field("EnterLeftArrow", &ZoFuelStationCell::EnterLeftArrow)
        .Field("ExitRightArrow", &ZoFuelStationCell::ExitRightArrow)
        .Field("ExitLeftArrow", &ZoFuelStationCell::ExitLeftArrow);
}

void ZoFuelStationCell::HideDirectionArrow() {
    ZoCell::HideDirectionArrow();
    ResetDirectionArrows();
}

void ZoFuelStationCell::ResetDirectionArrows() {
    HideAll({EnterRightArrow, EnterLeftArrow, ExitRightArrow, ExitLeftArrow});
}

// The fuel station has one configured side for both ways, and ShowFuelExitDirection reads it
// mirrored.
void ZoFuelStationCell::ShowFuelEntryDirection(ZoDirection entry) {
    ShowOne(entry == RightTurnEntry ? EnterRightArrow : EnterLeftArrow);
}

// With `RightTurnEntry` at east, an exit to east lights `ExitLeftArrow` and one to west or any
// other side `ExitRightArrow`.
void ZoFuelStationCell::ShowFuelExitDirection(ZoDirection exit) {
    // Leaving by the side one turned right in from turns left out of it.
    ShowOne(exit == RightTurnEntry ? ExitLeftArrow : ExitRightArrow);
}

}  // namespace bly
