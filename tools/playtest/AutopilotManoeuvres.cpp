#include "playtest/Autopilot.h"

#include <cmath>

#include "platform/scene/SceneObject.h"
#include "playtest/AutopilotTuning.h"
#include "session/SessionVehicle.h"

// Turning round where the way lies behind, and going round a car that stands for good.

namespace bly {

using namespace autopilot;

bool Autopilot::TurnRound(float alpha, float room, float dt) {
    SessionVehicle* vehicle = DriveVehicle();
    if (!vehicle) return false;
    _turnTime += dt;
    _legTime += dt;
    // Done once the way lies ahead on a forward leg, where the pursuit takes over; or given up on, to the stuck
    // handling and in the end the roadside help.
    if ((!_turnBack && std::abs(alpha) < TurnDone) || _turnTime > TurnGiveUp) {
        _turn = 0;
        return false;
    }
    const float speed = vehicle->Velocity();
    const bool standing = _legTime > LegSettle && speed < .3f;  // held by a kerb or a wall it cannot see
    const bool legDone = _turnBack ? std::abs(alpha) < TurnBackDone || Clearance(true, LegRoom) < LegRoom || standing
                                   : Clearance(false, LegRoom) < LegRoom || standing;
    if (legDone || _legTime > LegSeconds) {
        _turnBack = !_turnBack;
        _legTime = 0;
    }
    // Backing with the wheel one way swings the heading as going forward with it the other way does. Slow, and the
    // pedal of the leg's way: the other one first stops the van.
    const float lock = static_cast<float>(_turn);
    Tilt(_turnBack ? -lock : lock);
    // Cars coming where it turns into their way: it stands until they are by.
    if (room < .5f) {
        _legTime = 0;
        Pedals(_turnBack && speed > .3f, !_turnBack && speed > .3f);
        return true;
    }
    const bool push = speed < TurnSpeedLimit;
    Pedals(!_turnBack && push, _turnBack && push);
    return true;
}

bool Autopilot::Passing(const Vec3& pos, const Vec3& lane, float dt) {
    const SceneObject* car = _passing.Get();
    if (!car) return false;
    _passTime += dt;
    // Done once well past it, or when it drives off, or given up on.
    const bool past = Dot(Flat(pos - _passAt), lane) > PassBeyond;
    if (past || !car->IsActive() || Distance(car->Position(), _passAt) > PassMoved || _passTime > PassSeconds) {
        _passing = nullptr;
        return false;
    }
    return true;
}

}  // namespace bly
