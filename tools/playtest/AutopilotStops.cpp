#include "playtest/Autopilot.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "playtest/AutopilotTuning.h"
#include "playtest/Playtest.h"
#include "session/SessionVehicle.h"
#include "session/ZoGameManager.h"
#include "session/ZoTollGate.h"
#include "session/ui/GameMenuHelper.h"
#include "session/ui/OverlayManager.h"
#include "world/ZoCell.h"
#include "world/ZoManager.h"
#include "world/ZoPlayer.h"

// Stops on the way: the toll gate's barrier and the fuel station, with the gauge watched cell by cell.

namespace bly {

using namespace autopilot;

bool Autopilot::ClosedGateAhead() const {
    ZoGameManager* session = DriveSession();
    GameMenuHelper* hud = session ? session->Hud() : nullptr;
    ZoPlayer* player = ZoPlayer::Instance();
    SceneObject* vehicle = session ? session->LocalVehicle() : nullptr;
    if (!hud || !hud->TollBtn || !hud->TollBtn->Object().IsActive() || !player || !player->Cell() || !vehicle)
        return false;
    // A shut barrier across the vehicle's own way, close before it.
    const Vec3 heading = Normalized(Flat(vehicle->Forward()));
    for (ZoTollGate* gate : player->Cell()->Object().GetAllInChildren<ZoTollGate>()) {
        const Vec3 forward = Normalized(Flat(gate->Object().Forward()));
        const float ahead = Dot(Flat(gate->Object().Position() - vehicle->Position()), forward);
        if (!gate->IsOpen() && Dot(forward, heading) > .5f && ahead > 0 && ahead < 15) return true;
    }
    return false;
}

void Autopilot::PayToll() {
    Release();
    _pt.WaitFor(
        [this] {
            SessionVehicle* vehicle = DriveVehicle();
            if (vehicle) Stop(vehicle->Velocity());
            return !vehicle || vehicle->Velocity() < .2f;
        },
        10);
    Release();
    if (!ClosedGateAhead()) return;
    _pt.Run("tap TollBtn");
    _pt.Run("until buttons has Pay");
    _pt.Run("tap Pay");
    _pt.Run("until buttons has HelpButton");
    Restart();
}

void Autopilot::Refuel() {
    Drive(Goal::Fuel);
    _pt.Run("tap FuelBtn");
    const auto shown = [] {
        GameMenuHelper* hud = DriveSession() ? DriveSession()->Hud() : nullptr;
        OverlayManager* fader = OverlayManager::Instance();
        return hud && hud->BuyFuel && hud->BuyFuel->IsActive() && fader && !fader->IsBusy();
    };
    if (!_pt.WaitFor(shown, 10)) throw ScriptFailure("the fuel dialog did not open");
    _pt.Wait(.5f);
    _pt.Run("drag Tank 0.8 0");  // the slider to full
    _pt.Run("tap Buy");
    _pt.WaitFor(
        [] {
            GameMenuHelper* hud = DriveSession() ? DriveSession()->Hud() : nullptr;
            OverlayManager* fader = OverlayManager::Instance();
            return hud && !hud->BuyFuel->IsActive() && fader && !fader->IsBusy();
        },
        15);
}

void Autopilot::WatchGauge() {
    SessionVehicle* vehicle = DriveVehicle();
    ZoPlayer* player = ZoPlayer::Instance();
    if (!vehicle || !player || !player->Cell()) return;
    const float level = vehicle->FuelLevel();
    const std::string cell = player->Cell()->GetKey();
    if (cell != _gaugeCell) {
        if (!_gaugeCell.empty() && level < _gaugeLevel) {
            _litresDropped += _gaugeLevel - level;
            ++_cellsWatched;
        }
        _gaugeCell = cell;
        _gaugeLevel = level;
        // How far the nearest station is from here, as the map shows it.
        _cellsToStation = 0;
        if (ZoGameManager* session = DriveSession(); session && session->World()) {
            const std::vector<RouteStep> found = session->World()->Search().FindDestinationRoute(
                *player->Cell(), player->Waypoint(), ZoDestinationType::ZoDestination4, 1, {}, {});
            if (!found.empty() && found.front()) _cellsToStation = static_cast<int>(found.front()->path.size());
        }
    } else if (level > _gaugeLevel) {
        _gaugeLevel = level;  // filled up
    }
}

bool Autopilot::EnoughFuelFor(Goal goal, int legs) {
    SessionVehicle* vehicle = DriveVehicle();
    if (!vehicle || vehicle->TankCapacity() <= 0) return true;
    _goal = goal;
    if (!PlanCells(goal)) return true;  // the drive itself tells what is wrong
    const float needed =
        LitresPerCell() * legs * static_cast<float>(_cells.size()) + FuelReserve * vehicle->TankCapacity();
    return vehicle->FuelLevel() >= std::min(needed, .9f * vehicle->TankCapacity());
}

float Autopilot::LitresPerCell() const {
    // Starting from a guess worth ten cells.
    return (_litresDropped + FirstLitresPerCell * 10) / (_cellsWatched + 10);
}

bool Autopilot::LowOnFuel() const {
    const SessionVehicle* vehicle = DriveVehicle();
    const ZoPlayer* player = ZoPlayer::Instance();
    if (!vehicle || vehicle->TankCapacity() <= 0 || !player || !player->Cell()) return false;
    const int at = CellIndex(player->Cell());
    if (at < 0) return false;
    const float left = static_cast<float>(_cells.size() - static_cast<size_t>(at));
    // Enough for the rest of the way, or at the last for the way to the nearest station: standing in the traffic
    // burns fuel as well, and a station may lie farther off than the reserve goes.
    const float reserve = FuelReserve / 2 * vehicle->TankCapacity();
    return vehicle->FuelLevel() < LitresPerCell() * left + reserve ||
           vehicle->FuelLevel() < LitresPerCell() * StationMargin * static_cast<float>(_cellsToStation) + reserve / 2;
}

}  // namespace bly
