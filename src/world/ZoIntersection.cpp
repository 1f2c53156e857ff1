/*
 * Chooses the arrow for a movement through a junction and, at the hospital, the arrows for the
 * turn in and out. The route arrow comes from an entry and exit table and goes to the base cell's
 * ShowArrow. The hospital's facility arrows are switched directly and stay on until reset, apart
 * from the route arrow. While one is on, OnUpdate shows or hides its chevrons each frame by the
 * player's heading.
 */
#include "world/ZoIntersection.h"

#include "platform/scene/Schema.h"
#include "world/ZoPlayer.h"

namespace bly {

void ZoIntersection::Describe(Schema& s) {
    ZoCell::Describe(s);
    s.Field("N2S", &ZoIntersection::N2S)
        .Field("S2N", &ZoIntersection::S2N)
        .Field("E2W", &ZoIntersection::E2W)
        .Field("W2E", &ZoIntersection::W2E)
        .Field("N2E", &ZoIntersection::N2E)
        .Field("N2W", &ZoIntersection::N2W)
        .Field("S2W", &ZoIntersection::S2W)
        .Field("S2E", &ZoIntersection::S2E)
        .Field("E2N", &ZoIntersection::E2N)
        .Field("E2S", &ZoIntersection::E2S)
        .Field("W2N", &ZoIntersection::W2N)
        .Field("W2S", &ZoIntersection::W2S);
}

// Both arguments name sides of the cell, not headings: entering by north and leaving by south
// picks `N2S`. A U-turn, or a value that is not one of the four sides, picks null.
void ZoIntersection::ShowDirectionArrow(ZoDirection cellentry, ZoDirection cellexit) {
    using D = ZoDirection;
    // The return type has to be spelled out, because the branches return references and plain
    // null, from which no common type could be deduced.
    const auto pick = [&]() -> SceneObject* {
        switch (cellentry) {
            case D::ZoNorth:
                return cellexit == D::ZoSouth  ? N2S
                       : cellexit == D::ZoEast ? N2E
                       : cellexit == D::ZoWest ? N2W
                                               : nullptr;
            case D::ZoSouth:
                return cellexit == D::ZoNorth  ? S2N
                       : cellexit == D::ZoWest ? S2W
                       : cellexit == D::ZoEast ? S2E
                                               : nullptr;
            case D::ZoEast:
                return cellexit == D::ZoWest    ? E2W
                       : cellexit == D::ZoNorth ? E2N
                       : cellexit == D::ZoSouth ? E2S
                                                : nullptr;
            case D::ZoWest:
                return cellexit == D::ZoEast    ? W2E
                       : cellexit == D::ZoNorth ? W2N
                       : cellexit == D::ZoSouth ? W2S
                                                : nullptr;
            default:
                return nullptr;
        }
    };
    // Called with null as well, so the base cell also hears of a movement that has no arrow.
    ShowArrow(pick());
}

void ZoHospitalCell::Describe(Schema& s) {
    ZoIntersection::Describe(s);
    s.Field("Spawn", &ZoHospitalCell::Spawn)
        .Field("EnterFromNorth", &ZoHospitalCell::EnterFromNorth)
        .Field("EnterFromSouth", &ZoHospitalCell::EnterFromSouth)
        .Field("EnterFromWest", &ZoHospitalCell::EnterFromWest)
        .Field("EnterFromEast", &ZoHospitalCell::EnterFromEast)
        .Field("ExitToNorth", &ZoHospitalCell::ExitToNorth)
        .Field("ExitToSouth", &ZoHospitalCell::ExitToSouth)
        .Field("ExitToWest", &ZoHospitalCell::ExitToWest)
        .Field("ExitToEast", &ZoHospitalCell::ExitToEast);
}

// The order matters to OnUpdate, which serves the first active arrow: entries come before exits.
// Unset slots are null and every caller has to skip them.
std::array<SceneObject*, 8> ZoHospitalCell::FacilityArrows() const {
    return {EnterFromNorth, EnterFromSouth, EnterFromWest, EnterFromEast,
            ExitToEast,     ExitToNorth,    ExitToSouth,   ExitToWest};
}

void ZoHospitalCell::ResetDirectionArrows() {
    for (SceneObject* arrow : FacilityArrows())
        if (arrow) arrow->SetActive(false);
}

// Clears the route arrow through the base and then the facility arrows, so hiding the direction
// leaves nothing of the turn into the hospital on show.
void ZoHospitalCell::HideDirectionArrow() {
    ZoIntersection::HideDirectionArrow();
    ResetDirectionArrows();
}

void ZoHospitalCell::OnEnable() {
    ResetDirectionArrows();
}

// Adds to what is already on. After west and then north both arrows are active, and OnUpdate
// serves only north, which comes earlier in FacilityArrows; call ResetDirectionArrows before
// changing direction.
void ZoHospitalCell::ShowDepotEntryDirection(ZoDirection entry) {
    SceneObject* arrow = entry == ZoDirection::ZoWest    ? EnterFromWest.Get()
                         : entry == ZoDirection::ZoSouth ? EnterFromSouth.Get()
                         : entry == ZoDirection::ZoNorth ? EnterFromNorth.Get()
                                                         : EnterFromEast.Get();
    if (arrow) arrow->SetActive(true);
}

// An entry arrow left on would take precedence over this one in OnUpdate, so the chevrons of the
// exit arrow would not be updated.
void ZoHospitalCell::ShowDepotExitDirection(ZoDirection exit) {
    SceneObject* arrow = exit == ZoDirection::ZoWest    ? ExitToWest.Get()
                         : exit == ZoDirection::ZoSouth ? ExitToSouth.Get()
                         : exit == ZoDirection::ZoNorth ? ExitToNorth.Get()
                                                        : ExitToEast.Get();
    if (arrow) arrow->SetActive(true);
}

void ZoHospitalCell::OnUpdate() {
    ZoIntersection::OnUpdate();
    const ZoPlayer* player = ZoPlayer::Instance();
    // Without a player there is no heading to compare with, and an inactive cell has nothing to
    // show; the chevrons keep their state.
    if (!player || !Object().IsActive()) return;
    SceneObject* shown = nullptr;
    // Asks for the arrow's own switch, the one the show and reset methods set. The search stops at
    // the first hit, so at most one arrow's chevrons are updated per frame.
    for (SceneObject* arrow : FacilityArrows())
        if (arrow && arrow->IsActiveSelf()) {
            shown = arrow;
            break;
        }
    if (!shown) return;
    // A chevron is shown while it points less than 90 degrees away from the way the player drives.
    const Vec3 heading = Flat(player->Object().Forward());
    // Only the sign counts: for a heading of (0, 0, 1), a chevron facing (0.6, 0, 0.8) gives 0.8
    // and shows, while one facing (1, 0, 0) gives 0 and is hidden. Each child is set both ways
    // every frame, so chevrons return when the player turns.
    for (SceneObject* chevron : shown->Children()) chevron->SetActive(Dot(Flat(chevron->Forward()), heading) > 0);
}

}  // namespace bly
