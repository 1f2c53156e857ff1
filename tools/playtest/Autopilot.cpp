#include "playtest/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "data/LocalPlayer.h"
#include "platform/car/Drivetrain.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Shared.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "playtest/AutopilotTuning.h"
#include "playtest/Playtest.h"
#include "session/SessionVehicle.h"
#include "session/ZoDepot.h"
#include "session/ZoGameManager.h"
#include "session/ui/GameMenuHelper.h"
#include "session/ui/OverlayManager.h"
#include "session/ui/RewardUI.h"
#include "traffic/TrafficCar.h"
#include "world/ZoCell.h"
#include "world/ZoManager.h"
#include "world/ZoPlayer.h"

// Driving to one place: the pedals and the tilt each frame, the drive's loop, roadside help and the jobs.

namespace bly {

using namespace autopilot;

namespace autopilot {

float SignedAngle(const Vec3& from, const Vec3& to) {
    return std::atan2(from.z * to.x - from.x * to.z, from.x * to.x + from.z * to.z) * RadToDeg;
}

ZoCell* LoadedCell(int x, int y) {
    ZoGameManager* session = DriveSession();
    ZoManager* world = session ? session->World() : nullptr;
    if (!world) return nullptr;
    for (const Ref<ZoCell>& cell : world->LoadedCells())
        if (cell && cell->X() == x && cell->Y() == y && cell->Object().IsActive()) return cell.Get();
    return nullptr;
}

ZoDepot* LoadedDepot() {
    ZoGameManager* session = DriveSession();
    ZoManager* world = session ? session->World() : nullptr;
    if (!world) return nullptr;
    for (const Ref<ZoCell>& cell : world->LoadedCells())
        if (cell && cell->Object().IsActive())
            if (ZoDepot* depot = cell->Object().GetInChildren<ZoDepot>()) return depot;
    return nullptr;
}

}  // namespace autopilot

ZoGameManager* DriveSession() {
    return Shared<Scene>().Name() == "Zo_World" ? ZoGameManager::Instance() : nullptr;
}

SessionVehicle* DriveVehicle() {
    ZoGameManager* session = DriveSession();
    return session ? session->Vehicle() : nullptr;
}

void Autopilot::Pedals(bool accel, bool brake) {
    Input& input = Shared<Input>();
    if (accel != _accel) accel ? input.InjectKeyDown("W") : input.InjectKeyUp("W");
    if (brake != _brake) brake ? input.InjectKeyDown("S") : input.InjectKeyUp("S");
    _accel = accel;
    _brake = brake;
}

void Autopilot::Stop(float speed) {
    SessionVehicle* vehicle = DriveVehicle();
    const Drivetrain* gearbox = vehicle ? vehicle->Object().Get<Drivetrain>() : nullptr;
    if (speed < .2f || !gearbox) {
        Pedals(false, speed >= .2f);
        return;
    }
    // The gear shown on the dashboard; in neutral the automatic brakes with the pedal against the way it rolls.
    const Rigidbody* body = vehicle->Object().Get<Rigidbody>();
    const bool backwards = body && Dot(body->Velocity(), vehicle->Object().Forward()) < 0;
    const bool reverse =
        gearbox->Gear() == gearbox->FirstReverse() || (gearbox->Gear() == gearbox->Neutral() && backwards);
    Pedals(reverse, !reverse);
}

void Autopilot::Tilt(float x) {
    Shared<Input>().InjectTilt(Clamp(x, -1, 1));
}

void Autopilot::Release() {
    Pedals(false, false);
    Shared<Input>().InjectTilt(std::nullopt);
}

bool Autopilot::Arrived() const {
    ZoGameManager* session = DriveSession();
    if (!session) return false;
    if (_goal == Goal::Patient) {
        GameMenuHelper* hud = session->Hud();
        return hud && hud->PatientBtn && hud->PatientBtn->Object().IsActive();
    }
    if (_goal == Goal::Hospital) return session->Mission().InHospital();
    if (_goal == Goal::Cell) {
        ZoPlayer* player = ZoPlayer::Instance();
        return player && player->Cell() && player->Cell()->X() == _targetX && player->Cell()->Y() == _targetY;
    }
    const std::optional<Vec3> final = FinalPoint();
    SceneObject* vehicle = session->LocalVehicle();
    if (!final || !vehicle) return false;
    const float distance = Distance(Flat(vehicle->Position()), Flat(*final));
    if (_goal == Goal::Toll) {
        GameMenuHelper* hud = session->Hud();
        return distance < 3 || (distance < 6 && hud && hud->TollBtn && hud->TollBtn->Object().IsActive());
    }
    return distance < (_goal == Goal::Garage ? 2.5f : 5);
}

void Autopilot::Control(float dt) {
    SessionVehicle* vehicle = DriveVehicle();
    if (!vehicle) return;
    SceneObject& body = vehicle->Object();
    const Vec3 pos = body.Position();
    const float speed = vehicle->Velocity();
    if (Distance(pos, _lastPos) > 20) _frames = 0;  // the world's origin moved: plan again at once
    _lastPos = pos;
    // Turning round keeps its line: the lanes ahead of a heading that swings change from frame to frame.
    if (_frames-- <= 0 && (_turn == 0 || _line.empty())) {
        PlanLanes();
        _frames = ReplanFrames;
    }
    if (_line.empty()) {
        Stop(speed);
        return;
    }

    // Where the vehicle is along the line, and the point a lookahead ahead of it.
    size_t seg = 0;
    float best = 1e9f, along = 0;
    for (size_t i = 0; i + 1 < _line.size(); ++i) {
        const Vec3 a = Flat(_line[i]), b = Flat(_line[i + 1]), p = Flat(pos);
        const Vec3 ab = b - a;
        const float len2 = std::max(LengthSq(ab), 1e-4f);
        const float t = Clamp01(Dot(p - a, ab) / len2);
        if (const float d = Distance(p, a + ab * t); d < best) {
            best = d;
            seg = i;
            along = t * std::sqrt(len2);
        }
    }
    const auto pointAt = [&](float distance) {
        size_t i = seg;
        float left = distance + along;
        while (i + 1 < _line.size()) {
            const float len = Distance(Flat(_line[i]), Flat(_line[i + 1]));
            if (left <= len) return Lerp(Flat(_line[i]), Flat(_line[i + 1]), len > 0 ? left / len : 0);
            left -= len;
            ++i;
        }
        return Flat(_line.back());
    };
    float remaining = -along;
    for (size_t i = seg; i + 1 < _line.size(); ++i) remaining += Distance(Flat(_line[i]), Flat(_line[i + 1]));
    if (_line.size() == 1) remaining = Distance(Flat(pos), Flat(_line[0]));

    _lineLeft = remaining;
    const float lookahead = Clamp(3 + .45f * speed, 4.5f, 12);
    const Vec3 forward = Normalized(Flat(body.Forward()));
    Vec3 target = pointAt(lookahead);
    const Vec3 laneWay = Normalized(pointAt(2) - pointAt(0));
    if (Passing(pos, laneWay, dt)) target += Vec3{-laneWay.z, 0, laneWay.x} * PassOffset;
    const float alpha = SignedAngle(forward, Normalized(target - Flat(pos)));

    // The sharpest turn in the next stretch sets the speed.
    float bend = 0;
    const Vec3 probe = pointAt(0);
    Vec3 heading = Normalized(pointAt(2) - probe);
    for (float d = 4; d < 10 + 1.6f * speed; d += 2) {
        const Vec3 dir = pointAt(d) - pointAt(d - 2);
        if (LengthSq(dir) < 1e-4f) break;
        bend = std::max(bend, std::abs(SignedAngle(heading, Normalized(dir))));
    }
    float wanted = bend < 10 ? CruiseSpeed : std::max(TurnSpeed, CruiseSpeed - (bend - 10) * .15f);
    if (_passing) wanted = std::min(wanted, Clearance(false, PassLook, _passing.Get()) < PassLook ? 0.f : TurnSpeed);
    wanted = std::min(wanted, std::abs(alpha) > 30 ? TurnSpeed : CruiseSpeed);
    // Near the end: slow to the approach speed, and stop once there.
    float toEnd = remaining;
    const bool lastCell = _cellIdx + 1 >= static_cast<int>(_cells.size());
    if (const std::optional<Vec3> final = FinalPoint(); final && lastCell)
        toEnd = std::min(toEnd, Distance(Flat(pos), Flat(*final)));
    if (lastCell || toEnd < ApproachDistance) {
        wanted =
            std::min(wanted, std::max(ApproachSpeed, std::sqrt(2 * Decel * std::max(0.f, toEnd - ApproachDistance))));
        if (remaining < 2 && _goal != Goal::Patient) wanted = 0;
    }
    // What is ahead: stop in the room left, braking as planned. Where the way lies behind, what stands in front
    // does not keep the vehicle from turning round.
    const bool goingOn = wanted > 0 && !Arrived();
    const float room = RoomAhead(speed, along, seg, dt);
    if (room < 1e8f) wanted = std::min(wanted, room < .5f ? 0.f : std::sqrt(2 * Decel * room));
    if (Arrived()) wanted = 0;

    // A jam: standing close behind a car that stands as well, perhaps because the van's nose is in its way. A
    // driver backs off a little to give it room and waits a moment before going on.
    const SceneObject* blocker = _blocker.Get();
    const Rigidbody* blockerBody = blocker ? blocker->Get<Rigidbody>() : nullptr;
    const bool jammed = blocker && room < JamClose && speed < .5f && _backOff <= 0 && _settle <= 0 &&
                        (!blockerBody || Length(blockerBody->Velocity()) < StandingSpeed);
    _jammed = jammed ? _jammed + dt : 0;
    // For the record: how long it stands behind a car that gives way (its brake lights on at a line).
    const TrafficCar* blockerCar = blocker ? blocker->Get<TrafficCar>() : nullptr;
    const bool givesWay = blockerCar && (blockerCar->BrakeCause() == 2 || blockerCar->BrakeCause() == 3);
    const float waitedBehind = _behindGiveWay;
    _behindGiveWay = jammed && givesWay ? _behindGiveWay + dt : 0;
    if (waitedBehind < LongWait && _behindGiveWay >= LongWait) ++GiveWayWaits;
    if (_jammed > JamSeconds && !_passing && blocker && !WaitsForGap(*blocker) &&
        OtherLaneClear(pos, laneWay, *blocker)) {
        // A car that stands for good (broken down, parked, or at a line in a jam that does not clear): a driver
        // goes round it.
        Log::Debug("autopilot: going round {}", _holding);
        _jammed = 0;
        _passing = const_cast<SceneObject*>(blocker);
        _passAt = blocker->Position();
        _passTime = 0;
        ++Passes;
        if (givesWay) ++GiveWayPasses;
        // First back off a little, for room to pull out.
        _backOff = JamBackOff;
        _backSteer = 0;
    }
    if (_jammed > JamSeconds && ClearBehind()) {
        Log::Debug("autopilot: jammed behind {}, backing off", _holding);
        _jammed = 0;
        _backOff = JamBackOff;
        _backSteer = 0;
        _settle = JamSettle;
    }
    // Backing off: stuck against something, or the way lies behind.
    if (_backOff > 0) {
        _backOff -= dt;
        Pedals(false, speed < TurnSpeedLimit);
        Tilt(_backSteer);
        return;
    }
    if (_settle > 0) {
        _settle -= dt;
        Stop(speed);
        Tilt(0);
        return;
    }
    // The way lies behind (leaving a forecourt, past a turn): turn round in as many legs as the room takes.
    if (_turn == 0 && std::abs(alpha) > WayBehind && speed < 2 && goingOn) {
        // The way the heading swings: towards the lane's own direction there, not just the nearer side of the point
        // to aim at, which flips from one side to the other when it lies straight behind.
        const Vec3 lane = pointAt(lookahead + 2) - target;
        const float swing = LengthSq(lane) > 1e-4f ? SignedAngle(forward, Normalized(lane)) : alpha;
        _turn = swing > 0 ? 1 : -1;
        _turnBack = true;
        _turnTime = _legTime = 0;
        _stuck = 0;
    }
    if (_turn != 0 && TurnRound(alpha, room, dt)) return;
    // Stuck is pressing on without getting anywhere: wheels may spin where the body hangs.
    if (_accel) {
        if (_stuck == 0) _stuckFrom = pos;
        if ((_stuck += dt) > StuckSeconds) {
            if (Distance(pos, _stuckFrom) < StuckMetres) {
                _backOff = BackOffSeconds;
                _backSteer = alpha > 0 ? -1.f : 1.f;
            }
            _stuck = 0;
        }
    } else {
        _stuck = 0;
    }

    // Pure pursuit: the wheel angle that arcs onto the target, as a lean of the tilt.
    const float delta = std::atan(2 * WheelBase * std::sin(alpha * DegToRad) / lookahead) * RadToDeg;
    const float lock = Lerp(1, .3f, InverseLerp(4, 28, speed));  // keyboard steering narrows with speed
    const float sensitivity = std::max(.1f, LocalPlayer::Instance().SSensitivity);
    Tilt(Clamp(delta / MaxSteer, -1, 1) / (2 * sensitivity * lock));

    if (speed < wanted - .7f)
        Pedals(true, false);
    else if (wanted == 0 || speed > wanted + 1)
        Stop(speed);
    else
        Pedals(false, false);
}

void Autopilot::Restart() {
    _frames = 0;
    _backOff = 0;
    _settle = _jammed = 0;
    _turn = 0;
    _passing = nullptr;
    _stuck = 0;
}

void Autopilot::Drive(Goal goal) {
    if (!DriveVehicle()) throw ScriptFailure("there is no vehicle to drive");
    _goal = goal;
    Restart();
    _progressSince = Time().Now;
    _progressLeft = std::numeric_limits<float>::max();
    // Already standing there: nothing to drive.
    if (Arrived() && DriveVehicle()->Velocity() < .3f) return;
    if (!PlanCells(goal)) throw ScriptFailure("no route from here");
    const double end = Shared<Clock>().RealSeconds() + DriveSeconds + CellSeconds * _cells.size();
    bool stopped = false;
    while (!stopped) {
        if (Shared<Clock>().RealSeconds() > end) {
            Release();
            throw ScriptFailure("the autopilot did not arrive in time" +
                                (_holding.empty() ? std::string() : ": held by " + _holding));
        }
        ZoPlayer* player = ZoPlayer::Instance();
        if (player && player->Cell() && CellIndex(player->Cell()) < 0) {
            if (!PlanCells(goal)) {
                Release();
                throw ScriptFailure("lost the way at " + player->Cell()->GetKey());
            }
            // A new way, perhaps to a new emergency: getting further is measured along it from here.
            _progressLeft = std::numeric_limits<float>::max();
            _progressSince = Time().Now;
        }
        // A toll gate on the way: stop at its barrier and pay, as a player does.
        if (goal != Goal::Toll && ClosedGateAhead()) PayToll();
        Control(static_cast<float>(Time().Delta > 0 ? Time().Delta : 1. / 30));
        _pt.Frame();
        SessionVehicle* vehicle = DriveVehicle();
        if (!vehicle) {
            Release();
            throw ScriptFailure("the vehicle is gone");
        }
        stopped = Arrived() && vehicle->Velocity() < .3f;
        WatchGauge();
        // The gauge falls faster than it foretold (standing in the traffic burns fuel too): a player who watches it
        // goes for fuel on the way, and on from there.
        if ((goal == Goal::Patient || goal == Goal::Hospital) && !stopped && LowOnFuel()) {
            Release();
            Refuel();
            Drive(goal);
            return;
        }
        // Stranded, on its roof or wedged somewhere, a player taps the help button. Getting further is getting
        // nearer along the way: backing off from a jam and driving up to it again is not.
        const float left = WayLeft();
        if (stopped || left < _progressLeft - StrandedMetres) {
            _progressLeft = left;
            _progressSince = Time().Now;
        } else if (Time().Now - _progressSince > StrandedSeconds) {
            CallHelp();
            _progressSince = Time().Now;
        }
    }
    Release();
    _pt.Frame();
}

void Autopilot::CallHelp() {
    Release();
    // Where and why, for whoever mends the town or the autopilot.
    ZoPlayer* player = ZoPlayer::Instance();
    SessionVehicle* vehicle = DriveVehicle();
    if (player && player->Cell() && vehicle) {
        const Vec3 at = vehicle->Object().Position() - player->Cell()->Object().Position();
        Log::Write(false,
                   fmt::format("autopilot: roadside help in cell {} at ({:.1f}, {:.1f}, {:.1f}), heading {:.0f}, "
                               "{:.1f} m/s, {:.0f} m of lane ahead, {:.0f} m of the way left ({:.0f} at the least), "
                               "{}{}",
                               player->Cell()->GetKey(), at.x, at.y, at.z, vehicle->Object().EulerAngles().y,
                               vehicle->Velocity(), _line.empty() ? 0.f : _lineLeft, WayLeft(), _progressLeft,
                               _holding.empty() ? "nothing ahead" : _holding, _backOff > 0 ? ", backing off" : ""));
    }
    _pt.Run("tap HelpButton");
    _pt.Run("until buttons has Pay");
    _pt.Run("tap Pay");
    _pt.Run("until buttons has HelpButton");
    ++Rescues;
    Restart();
}

void Autopilot::DriveTo(Goal goal, const std::string& cell) {
    const size_t split = cell.find('_', 1);
    try {
        if (split == std::string::npos) throw std::invalid_argument(cell);
        _targetX = std::stoi(cell.substr(0, split));
        _targetY = std::stoi(cell.substr(split + 1));
    } catch (const std::exception&) {
        throw ScriptFailure("a cell is written X_Y, not \"" + cell + "\"");
    }
    Drive(goal);
}

void Autopilot::GotoDrive() {
    if (Shared<Scene>().Name() != "Zo_World") {
        _pt.Run("goto menu");
        _pt.Run("tap StartGameBtn");
        // Before the first job the controls sheet asks how to drive; tilt it is.
        _pt.WaitFor([] { return Shared<Scene>().Name() == "Zo_World"; }, 3);
        if (Shared<Scene>().Name() != "Zo_World") {
            try {
                _pt.Run("tap GoBtn");
            } catch (const ScriptFailure&) {
            }
        }
    }
    const bool ready = _pt.WaitFor([] {
        ZoGameManager* session = DriveSession();
        OverlayManager* fader = OverlayManager::Instance();
        return session && session->IsReady() && session->Vehicle() && session->VehicleReady() && fader &&
               !fader->IsPlaying();
    });
    if (!ready) throw ScriptFailure("the drive did not start");
}

void Autopilot::Deliver(int jobs) {
    for (int job = 0; job < jobs; ++job) {
        ZoGameManager* session = DriveSession();
        if (!session) throw ScriptFailure("not in a drive");
        session = DriveSession();
        if (!session->Mission().Emergency()) {
            _pt.Run("tap GPS");
            _pt.Wait(.5f);
            _pt.Run("tap Emergency0");
            _pt.WaitFor([] { return DriveSession() && DriveSession()->Mission().Emergency(); }, 5);
            if (!DriveSession()->Mission().Emergency()) throw ScriptFailure("the GPS offers no emergency");
        }
        const int64_t before = LocalPlayer::Instance().Patients;
        // There and on to a hospital, about as far again, with the gauge to spare.
        if (!EnoughFuelFor(Goal::Patient, 2)) Refuel();
        Drive(Goal::Patient);
        _pt.Run("tap PatientBtn");
        if (!_pt.WaitFor([] { return DriveSession() && DriveSession()->Mission().OnBoard(); }, 30))
            throw ScriptFailure("the patient was not loaded");
        // The van is the player's again once the screen has faded back to the driving controls.
        _pt.WaitFor(
            [] {
                GameMenuHelper* hud = DriveSession() ? DriveSession()->Hud() : nullptr;
                OverlayManager* fader = OverlayManager::Instance();
                return hud && hud->BeaconsBtn && hud->BeaconsBtn->Object().IsActive() && fader && !fader->IsBusy();
            },
            20);
        if (!EnoughFuelFor(Goal::Hospital, 1)) Refuel();
        Drive(Goal::Hospital);
        const auto rewardShown = [] {
            GameMenuHelper* hud = DriveSession() ? DriveSession()->Hud() : nullptr;
            return hud && hud->Reward && hud->Reward->IsShowing();
        };
        if (!_pt.WaitFor(rewardShown, 30)) throw ScriptFailure("no reward after the hand-in");
        _pt.Wait(2);
        // The next emergency, when the dialog offers one; else just close it.
        GameMenuHelper* hud = DriveSession()->Hud();
        const bool offer = hud->Reward->Emergency && hud->Reward->Emergency->Interactable;
        // A message over the dialog (slow down!) goes by before its buttons can be tapped.
        _pt.Run(offer ? "until buttons has Emergency" : "until buttons has Ok");
        _pt.Run(offer ? "tap Emergency" : "tap Ok");
        _pt.WaitFor(
            [] {
                GameMenuHelper* h = DriveSession() ? DriveSession()->Hud() : nullptr;
                OverlayManager* fader = OverlayManager::Instance();
                return h && !h->Reward->Object().IsActive() && fader && !fader->IsBusy();
            },
            10);
        if (LocalPlayer::Instance().Patients <= before) throw ScriptFailure("the delivery was not counted");
    }
}

}  // namespace bly
