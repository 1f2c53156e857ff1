/*
 * Joins the player's vehicle to its driver, its stored properties, its cameras and the HUD.
 * OnCreate finds the camera behaviours and the lamps; Initialize then connects the input, picks a
 * view, applies the properties and sets up the gearbox. While driving, a gear request waits in
 * _gear until GetInput passes it on, OnUpdate feeds the exhaust and fuel gauge, and OnStep feeds
 * the speed label, distance, dirt and tyre grip. Host, drivetrain and tank may each be absent, so
 * they are looked up and checked where they are used.
 */
#include "vehicle/VehicleInputManager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "data/ItemProperties.h"
#include "data/RuTools.h"
#include "data/VehicleProperties.h"
#include "platform/audio/AudioSource.h"
#include "platform/car/Axles.h"
#include "platform/car/CarSound.h"
#include "platform/car/Drivetrain.h"
#include "platform/car/FuelTank.h"
#include "platform/car/SteeringWheel.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "traffic/TrafficWaypoint.h"
#include "vehicle/AlarmBeacons.h"
#include "vehicle/CameraFreeView.h"
#include "vehicle/CameraSmoothFollow.h"
#include "vehicle/Rain.h"
#include "vehicle/TurnSignals.h"
#include "vehicle/VehicleDashboard.h"
#include "vehicle/VehicleHost.h"
#include "vehicle/VehicleRig.h"
#include "world/ZoManager.h"

namespace bly {

namespace {
constexpr const char* DirtProperty = "_DirtAmount";
constexpr const char* ReflectProperty = "_ReflectColor";
constexpr const char* ColorProperty = "_Color";
constexpr const char* BaseTexProperty = "_BaseTex";
// At 3000 rpm these give an emission rate of 36 and a start speed of 1.5.
constexpr float ExhaustRatePerRpm = .012f, ExhaustSpeedPerRpm = .0005f;
constexpr float SuspensionMargin = 1.25f;
constexpr float Gravity = 9.8f;
constexpr float MaxWaypointAngle = 90;

VehicleHost* Host() {
    return Current<VehicleHost>().Get();
}

// Turns an empty name or an AssetError into null, so callers can keep the look they already have.
// Other exceptions still pass through.
template <class T>
std::shared_ptr<T> TryLoad(const std::string& name) {
    if (name.empty()) return nullptr;
    try {
        return LoadAsset<T>(name);
    } catch (const AssetError& error) {
        Log::Debug("vehicle: {}", error.what());
        return nullptr;
    }
}
}  // namespace

void VehicleAccessory::Describe(Schema& s) {
    s.Field("ID", &VehicleAccessory::ID).Field("Type", &VehicleAccessory::Type);
}

void VehicleInputManager::Describe(Schema& s) {
    CarController::Describe(s);
    s.Field("Headlamps", &VehicleInputManager::Headlamps)
        .Field("ShadowCasters", &VehicleInputManager::ShadowCasters)
        .Field("PaintDirtTargets", &VehicleInputManager::PaintDirtTargets)
        .Field("PaintTextureTargets", &VehicleInputManager::PaintTextureTargets)
        .Field("Aluminium", &VehicleInputManager::Aluminium)
        .Field("Chrome", &VehicleInputManager::Chrome)
        .Field("DrivingCameras", &VehicleInputManager::DrivingCameras)
        .Field("InteriorObjects", &VehicleInputManager::InteriorObjects)
        .Field("ExteriorObjects", &VehicleInputManager::ExteriorObjects)
        .Field("Dashboard", &VehicleInputManager::Dashboard)
        .Field("HornAudio", &VehicleInputManager::HornAudio)
        .Field("AccessoryRoot", &VehicleInputManager::AccessoryRoot);
}

// Counts only positive ratios as forward gears, which leaves out reverse and neutral: -3, 0, 3.5,
// 2, 1.4, 1 gives four. Without a drivetrain the defaults of GearLayout are returned.
GearLayout VehicleInputManager::Layout() const {
    GearLayout layout;
    if (const Drivetrain* d = GetDrivetrain()) {
        layout.FirstReverse = d->FirstReverse();
        layout.Neutral = d->Neutral();
        layout.FirstGear = d->FirstGear();
        layout.ForwardGears = 0;
        for (float ratio : d->GearRatios) layout.ForwardGears += ratio > 0 ? 1 : 0;
    }
    return layout;
}

// Lifecycle.

void VehicleInputManager::OnCreate() {
    CarController::OnCreate();
    if (VehicleHost* host = Host())
        if (SceneObject* camera = host->MainCamera()) {
            _cameraObject = camera;
            _chase = camera->Get<CameraSmoothFollow>();
            _firstPerson = camera->Get<CameraFreeView>();
            _top = camera->Get<CameraTopFollow>();
            _mainCamera = _chase.Get();
        }
    _signals = Get<TurnSignals>();
    _rain = Object().GetInChildren<Rain>(true);
    // The signals and the reversing lamp pull their values through these functions whenever they
    // need them, so nothing here has to push steering or gear changes to them.
    if (_signals) _signals->SteerInput = [this] { return Input().Steer; };
    if (auto* reverse = Get<ReverseLights>()) {
        reverse->InReverse = [this] {
            const Drivetrain* d = GetDrivetrain();
            return d && d->Gear() == d->FirstReverse();
        };
    }
    // Beacons found on the vehicle itself work without tinting the HUD button. SetAccessories may
    // later replace them with a beacon accessory, which does tint it.
    if (AlarmBeacons* beacons = Get<AlarmBeacons>()) SetBeacons(beacons, false);
    Current<PlayerVehicleLink>() = Ref<PlayerVehicleLink>(this, Life());
}

void VehicleInputManager::OnDestroy() {
    // Clears the link only while it still points here, so a vehicle that has already registered
    // itself in this one's place is not unlinked.
    if (Current<PlayerVehicleLink>().Get() == this) Current<PlayerVehicleLink>() = nullptr;
}

void VehicleInputManager::OnStart() {
    CarController::OnStart();
    if (VehicleHost* host = Host())
        if (UISprite* gauge = host->FuelGauge())
            if (SceneObject* parent = gauge->Object().Parent()) parent->SetActive(Tank() != nullptr);
    for (const Ref<MeshRenderer>& renderer : ShadowCasters)
        if (renderer) renderer->ReceiveShadows = false;
    _prevPos = Object().Position();
}

// Makes these the beacons that the camera switch, the free-road check and the car sound use. Null
// is allowed: it drops the present ones and clears the sound's alarm.
void VehicleInputManager::SetBeacons(AlarmBeacons* beacons, bool withButton) {
    _beacons = beacons;
    if (beacons) {
        std::function<void(const Color&)> tint;
        if (VehicleHost* host = Host(); withButton && host)
            if (UIButton* button = host->BeaconsButton()) {
                // The callback holds a Ref and tests it at each call, since the beacons may
                // outlive the HUD button.
                Ref<UIButton> ref = button;
                tint = [ref](const Color& c) {
                    if (ref) ref->SetDefaultColor(c);
                };
            }
        beacons->Initialize(std::move(tint));
    }
    if (CarSound* sound = Sound())
        sound->alarm = beacons ? Ref<SirenSwitch>(beacons, beacons->Life()) : Ref<SirenSwitch>();
}

bool VehicleInputManager::NeedFreeRoad() const {
    return _beacons && _beacons->IsActive();
}

// Spawn.

void VehicleInputManager::Initialize(VehicleProperties& vp, PlayerInput* input, int cam, GearboxType gearbox) {
    _input = input;
    if (auto* wheel = Object().GetInChildren<SteeringWheel>(true)) wheel->Controller = this;
    if (_signals)
        _signals->SetSignalsCallback([this](const BlinkerPhase& phase) {
            if (_input) _input->SetDirLights(phase.Left, phase.Right, phase.On);
        });
    if (_firstPerson) _firstPerson->SetController([this] { return Input().Steer; });
    if (_top) _top->Speed = [this] { return Velocity(); };
    // An index past the last camera falls back to 0, for example when the stored choice came from
    // a vehicle with more views.
    _cam = SetCamera(cam < GetMaxCameras() ? cam : 0);
    // Must come before the gearbox setup, because FirstGear and Layout read the drivetrain, whose
    // ratios may be replaced here.
    SetProperties(vp);

    // Box 0 leaves the drivetrain's shifting as it is, 1 turns off automatic reverse, and anything
    // higher also hands shifting to the driver. The vehicle with ID 20 is held to 1, so it never
    // gets the manual shifter.
    int box = static_cast<int>(gearbox);
    if (vp.ID == 20 && box > 1) box = 1;
    if (Drivetrain* d = GetDrivetrain()) {
        if (box > 0) d->AutoReverse = false;
        if (box > 1) {
            d->ManualShifter = true;
            d->Automatic = false;
        }
        d->SetGear(d->FirstGear());
        if (_input) {
            _input->SetGearbox(box, Layout(), [this] {
                const Drivetrain* drive = GetDrivetrain();
                return drive && drive->burnClutch;
            });
            _input->SetGear(d->Gear());
        }
    }
    if (_input) {
        // Reads through a Ref, so an input object that outlives the vehicle gets a speed of 0.
        _input->VehicleSpeed = [self = Ref<VehicleInputManager>(this)] { return self ? self->Velocity() : 0.f; };
        // A gearbox handler that is already set is left in place.
        if (!_input->GearboxAction)
            _input->GearboxAction = WhileAlive(*this, [this](const GearRequest& r) { PerformGearboxAction(r); });
        _input->BindCallbacks(WhileAlive(*this, [this] { PerformDirLeftAction(); }),
                              WhileAlive(*this, [this] { PerformDirRightAction(); }),
                              WhileAlive(*this, [this](bool pressed) { PerformHornAction(pressed); }));
    }
    // Springs are worked out from the body's mass, with the rear ones 10% stiffer than the front.
    if (Rigidbody* body = Body()) SetSuspensionProperties(body->Mass(), 1, 1.1f);
    if (ZoManager* zo = ZoManager::Instance())
        zo->OnTargetReached().Connect(*this, [](const TargetEvent& e) {
            Log::Debug("OnZoTargetReached: {}, {}", e.RouteIndex, e.RouteLength);
            if (ZoManager* manager = ZoManager::Instance()) {
                // On a route of three targets, reaching index 0 or 1 moves on to the next, and
                // reaching index 2 clears the route.
                if (e.RouteIndex + 1 < e.RouteLength) {
                    manager->SetRouteTarget(e.RouteIndex + 1);
                } else {
                    manager->ClearRoute();
                }
            }
        });
    if (Rigidbody* body = Body()) body->SetVelocity(Object().Forward() * SpawnSpeed);
}

void VehicleInputManager::SetProperties(VehicleProperties& vp) {
    _vehicleId = vp.ID;
    const WheelProperties* wheel = vp.GetWheel(vp.ActiveWheel());
    const PaintProperties* paint = vp.GetPaint(vp.ActivePaint());
    if (Drivetrain* d = GetDrivetrain()) {
        d->ShiftTime = vp.GetShiftTime();
        const std::vector<TorqueCurveData> curve = vp.GetTorqueCurve();
        // An empty torque curve or gear list keeps what the drivetrain already has. CalcValues and
        // CalcIdleThrottle come after both, so that they work from the final data.
        if (!curve.empty()) d->SetTorqueCurve(curve, true);
        if (!vp.GetGears().empty()) d->SetGearRatios(vp.GetGears(), vp.GetFinalDrive());
        d->SetFuelConsumptionAtConstantSpeed(vp.GetFuelConsumption());
        d->CalcValues(1, true);
        d->CalcIdleThrottle();
    }
    if (FuelTank* tank = Tank()) {
        tank->SetTankCapacity(vp.GetTankCapacity());
        tank->SetCurrentFuel(vp.Fuel());
    }
    // Set before SetPaint, which ends in ApplyDirt and so reads this value.
    _dirt = vp.Dirt();
    std::shared_ptr<Material> custom;
    if (paint && paint->Custom)
        if (auto material = TryLoad<Material>(paint->Material)) material->SetColor(ColorProperty, vp.CustomColor());
    SetPaint(paint);
    SetWheels(wheel);
    SetAccessories(vp.Accessories());
    SetLifeSupport(vp.LifeSupportArray());
}

// Without a paint record or a loadable material the present paint stays. Otherwise the body
// renderers share the one loaded material, while the texture targets keep their own materials and
// only take over its colour and, if it has one, its base texture.
void VehicleInputManager::SetPaint(const PaintProperties* paint) {
    if (!paint) return;
    const std::shared_ptr<Material> material = TryLoad<Material>(paint->Material);
    if (!material) return;
    for (const Ref<MeshRenderer>& renderer : PaintDirtTargets) {
        if (!renderer) continue;
        if (renderer->Materials.empty()) renderer->Materials.resize(1);
        renderer->Materials[0] = material;
    }
    for (const std::shared_ptr<Material>& target : PaintTextureTargets) {
        if (!target) continue;
        if (auto texture = material->GetTexture(BaseTexProperty)) target->SetTexture(BaseTexProperty, texture);
        target->SetColor(ColorProperty, material->GetColor(ColorProperty));
    }
    ApplyDirt();
}

void VehicleInputManager::ApplyDirt() {
    // `_dirt` is how clean the van is (1 when washed); the lit shader's dirt amount is how much mud covers the paint.
    const float mud = 1 - _dirt;
    for (const Ref<MeshRenderer>& renderer : PaintDirtTargets)
        if (renderer && !renderer->Materials.empty() && renderer->Materials[0])
            renderer->Materials[0]->SetFloat(DirtProperty, mud);
    if (Aluminium) Aluminium->SetFloat(DirtProperty, mud);
    // Chrome is dulled through its reflection instead of a dirt amount: the full grey when _dirt
    // is 1, three quarters of the way to black at 0.25.
    if (Chrome) Chrome->SetColor(ReflectProperty, Lerp(RuTools::reflectiongrey, Color::Black, 1 - _dirt));
}

// Takes cleanliness, not mud: 1 is washed and 0 is fully dirty. Values outside that range are
// clamped.
void VehicleInputManager::SetDirt(float dirt) {
    _dirt = Clamp01(dirt);
    ApplyDirt();
}

void VehicleInputManager::SetWheels(const WheelProperties* wheels) {
    Axles* axles = GetAxles();
    if (!wheels || !axles) return;
    // A wheel set names a wheel model's mesh, "wheel_3/wheel_3": it comes with its own tyre, rim and hub.
    struct Look {
        std::shared_ptr<Mesh> Geometry;
        std::vector<std::shared_ptr<Material>> Materials;
    } front, rear;
    // Each look is loaded once and shared by both sides of its axle. If a mesh can't be had, that
    // axle keeps its present geometry and materials, but the second material below is still
    // applied.
    const bool hasFront = VehicleRig::WheelMesh(wheels->FrontMesh, front.Geometry, front.Materials);
    const bool hasRear = VehicleRig::WheelMesh(wheels->RearMesh, rear.Geometry, rear.Materials);
    const auto second = TryLoad<Material>(wheels->SecondMaterial);
    for (Axle* axle : axles->All()) {
        const bool isFront = axle == &axles->Front;
        const Look& source = isFront ? front : rear;
        const bool has = isFront ? hasFront : hasRear;
        for (int side = 0; side < 2; ++side) {
            SceneObject* model = axle->Side(side).Model.Get();
            MeshRenderer* renderer = model ? model->GetInChildren<MeshRenderer>(true) : nullptr;
            if (!renderer) continue;
            if (has) {
                renderer->Geometry = source.Geometry;
                renderer->Materials = source.Materials;
            }
            if (second) {
                // A renderer with one material gains a second slot, and one with more has slot 1
                // replaced. A renderer without materials is left alone, as there is no first slot
                // to build on.
                if (renderer->Materials.size() == 1) renderer->Materials.push_back(second);
                if (renderer->Materials.size() >= 2) renderer->Materials[1] = second;
            } else if (renderer->Materials.size() == 2) {
                // Drops the second slot, which an earlier wheel set may have added. Renderers with
                // three or more materials are not touched.
                renderer->Materials.resize(1);
            }
        }
    }
}

void VehicleInputManager::SetAccessories(const std::array<int, AccessorySlots>& accessories) {
    if (!AccessoryRoot) return;
    for (VehicleAccessory* item : AccessoryRoot->GetAllInChildren<VehicleAccessory>(true)) {
        const int slot = static_cast<int>(item->Type);
        // The type picks the slot and the slot holds the chosen ID, so an item shows only when its
        // own ID stands in its type's slot. The range check keeps an unexpected type from indexing
        // past the array.
        const bool shown = slot >= 0 && slot < AccessorySlots && accessories[slot] == item->ID;
        item->Object().SetActive(shown);
        if (!shown) continue;
        if (item->Type == AccessoryType::eExhaust) {
            // The list is rebuilt so that OnUpdate drives only the particle systems of the exhaust
            // now fitted.
            _exhausts.clear();
            for (ParticleSystem* p : item->Object().GetAllInChildren<ParticleSystem>(true)) _exhausts.push_back(p);
        } else if (item->Type == AccessoryType::eBeacons) {
            SetBeacons(item->Object().GetInChildren<AlarmBeacons>(true), true);
        }
    }
}

// Walks down a chain: each item is searched for beneath the one found before it, so the order of
// the list matters. The first name not found ends the walk, and the items after it keep their
// present state.
void VehicleInputManager::SetLifeSupport(const std::vector<LifeSupportProperties>& items) {
    const SceneObject* parent = &Object();
    for (const LifeSupportProperties& item : items) {
        SceneObject* found = RuTools::FindChildTransform(item.ObjectName, *parent, true);
        if (!found) break;
        found->SetActive(item.Owned());
        parent = found;
    }
}

// Gives every wheel an equal share of the weight and picks a spring that holds it within the rear
// axle's travel. For 2000 kg on four wheels with 0.2 m of travel, the share is 4900 N, which over
// 0.2 m gives 24500 and with the margin 30625 N/m. At coefficient 1 that load uses 80% of the
// travel. No wheels or no travel means no change, which also avoids dividing by zero.
void VehicleInputManager::SetSuspensionProperties(float mass, float frontCoef, float rearCoef) {
    Axles* axles = GetAxles();
    if (!axles) return;
    const std::vector<Wheel*> wheels = axles->AllWheels();
    if (wheels.empty() || axles->Rear.SuspensionTravel <= 0) return;
    const float k =
        mass * Gravity / static_cast<float>(wheels.size()) / axles->Rear.SuspensionTravel * SuspensionMargin;
    for (Axle* axle : axles->All()) {
        const float rate = k * (axle == &axles->Front ? frontCoef : rearCoef);
        axle->SuspensionRate = rate;
        axle->Left.SpringRate = axle->Right.SpringRate = rate;
    }
}

// The saved place.

Json VehicleInputManager::SerializeState() const {
    return VehicleRules::SerializeState(Object().Position(), Object().EulerAngles());
}

// Position and rotation are restored independently: whichever the state does not yield stays as it
// is.
void VehicleInputManager::DeserializeState(Json& state) {
    std::optional<Vec3> position, euler;
    VehicleRules::DeserializeState(state, position, euler);
    if (position) Object().SetPosition(*position);
    if (euler) Object().SetEulerAngles(*euler);
}

// Driving.

void VehicleInputManager::GetInput(CarInput& input) {
    // Without an input object the vehicle receives a default DriverInput.
    const DriverInput driver = _input ? _input->GetInput() : DriverInput{};
    input.Throttle = driver.Throttle;
    input.Brake = driver.Brake;
    input.Steer = driver.Steer;
    input.Handbrake = driver.Handbrake;
    input.Clutch = 0;
    input.StartEngine = false;

    Drivetrain* d = GetDrivetrain();
    if (!d) return;
    bool grind = false;
    input.TargetGear = VehicleRules::TargetGear(d->Gear(), _gear, Velocity(), Layout(), grind);
    if (grind) d->grindGears = true;
    // A gear request is used once. Left in place, it would be asked for again on the next call; -1
    // stands for no request.
    _gear = -1;

    // Waits until the drivetrain is in the target gear before telling the input, so the driver
    // sees the gear that is really engaged. Because the two must also differ, this runs on a
    // change and not at every call.
    if (d->Gear() == input.TargetGear && _input && _input->Gear() != d->Gear()) {
        _input->SetGear(d->Gear());
        if (_chase && _mainCamera.Get() == _chase.Get()) _chase->SetLockWhenOrbited(d->Gear() == d->FirstReverse());
    }
    _cruise.Frame(input.Brake, input.Throttle, Time().Delta, input.Throttle);
}

// Only stores the request; GetInput acts on it. A direct request names the gear itself, while any
// other is translated from the present gear, and a negative answer leaves an earlier request
// standing.
void VehicleInputManager::PerformGearboxAction(const GearRequest& request) {
    const Drivetrain* d = GetDrivetrain();
    if (!d) return;
    if (request.Direct) {
        _gear = request.Gear;
        return;
    }
    const int gear = VehicleRules::DirectionRequest(d->Gear(), request.Gear, Layout());
    if (gear >= 0) _gear = gear;
}

void VehicleInputManager::PerformHornAction(bool pressed) {
    if (!HornAudio) return;
    if (pressed) {
        HornAudio->Loop = true;
        HornAudio->Play();
    } else {
        HornAudio->Stop();
    }
}

// Toggles the left side and clears the right, so the two indicators are never requested together
// from here.
void VehicleInputManager::PerformDirLeftAction() {
    if (_signals) _signals->SetDirLights(!_signals->Left(), false);
}

void VehicleInputManager::PerformDirRightAction() {
    if (_signals) _signals->SetDirLights(false, !_signals->Right());
}

// Switches the lamp of the selected beam and turns the rest off. With beam 0 lit, one call puts it
// out and returns false; the next lights it and returns true.
bool VehicleInputManager::ChangeHeadlights() {
    bool any = false;
    for (size_t i = 0; i < Headlamps.size(); ++i) {
        SceneObject* lamp = Headlamps[i].Get();
        if (!lamp) continue;
        const bool on = !lamp->IsActiveSelf() && static_cast<int>(i) == _beam;
        lamp->SetActive(on);
        any |= on;
    }
    return any;
}

// Steps to the next lamp and lights it even if the headlamps were off. With two lamps the beam
// goes 0, 1, 0. The empty check also guards the remainder below against a zero divisor.
int VehicleInputManager::ChangeBeam() {
    if (Headlamps.empty()) return 0;
    if (SceneObject* lamp = Headlamps[_beam].Get()) lamp->SetActive(false);
    _beam = (_beam + 1) % static_cast<int>(Headlamps.size());
    if (SceneObject* lamp = Headlamps[_beam].Get()) lamp->SetActive(true);
    return _beam;
}

// Answers only for a pair of lamps; any other number gives false.
bool VehicleInputManager::IsHeadlamps() const {
    if (Headlamps.size() != 2) return false;
    return (Headlamps[0] && Headlamps[0]->IsActiveSelf()) || (Headlamps[1] && Headlamps[1]->IsActiveSelf());
}

// Cameras.

bool VehicleInputManager::IsFirstPersonCamera() const {
    return _cam < GetMaxCameras() && DrivingCameras[_cam] && DrivingCameras[_cam]->Tag == "FirstPersonCamera";
}

// The tag of the camera point decides the view. FirstPersonCamera and FirstPersonObjects count as
// inside, FollowCamera uses the chase behaviour, TopCamera the top one, and other tags hold the
// camera at the point's pose. An invalid index or empty point changes nothing, yet the index is
// still returned.
int VehicleInputManager::SetCamera(int cam) {
    if (cam < 0 || cam >= GetMaxCameras() || !DrivingCameras[cam]) return cam;
    SceneObject& point = *DrivingCameras[cam];
    const bool firstPerson = point.Tag == "FirstPersonCamera";
    const bool follow = !firstPerson && point.Tag == "FollowCamera";
    const bool inside = firstPerson || point.Tag == "FirstPersonObjects";
    for (const Ref<SceneObject>& o : InteriorObjects)
        if (o) o->SetActive(inside);
    for (const Ref<SceneObject>& o : ExteriorObjects)
        if (o) o->SetActive(!inside);
    for (const Ref<MeshRenderer>& renderer : ShadowCasters)
        if (renderer) renderer->SetEnabled(!inside);
    if (Dashboard) Dashboard->ShowNeedles(inside);
    // Flares come back before the top view takes them, so leaving that view restores them and
    // entering it again starts from lamps that have them.
    GiveBackHeadlampFlares();
    if (_beacons) _beacons->SetFirstPersonCamera(firstPerson);
    if (point.Tag == "TopCamera") TakeHeadlampFlares();

    SceneObject* camera = _cameraObject.Get();
    // Without a host camera, the visibility changes above still apply.
    if (!camera) return cam;
    if (firstPerson) {
        // The three behaviours steer the same camera object, so the others are switched off before
        // the chosen one is enabled.
        if (_chase) _chase->SetEnabled(false);
        if (_top) _top->SetEnabled(false);
        camera->SetParent(&Object(), false);
        if (_firstPerson) {
            _firstPerson->SetTarget(&point);
            _firstPerson->SetEnabled(true);
            _firstPerson->Reset();
            _mainCamera = _firstPerson.Get();
        }
    } else if (follow) {
        if (_firstPerson) _firstPerson->SetEnabled(false);
        if (_top) _top->SetEnabled(false);
        camera->SetParent(nullptr);
        if (_chase) {
            _chase->Target = &Object();
            // The point's local offset sets up the chase: a point at (0, 2.5, -6) gives a height
            // of 2.5 and a distance of 6, whatever the signs.
            _chase->Distance = std::fabs(point.LocalPosition().z);
            _chase->Height = std::fabs(point.LocalPosition().y);
            const CameraSettings* settings = point.Get<CameraSettings>();
            _chase->TargetHeightRatio = settings ? settings->HeightRatio : .5f;
            _chase->SetEnabled(true);
            _chase->Reset();
            _mainCamera = _chase.Get();
        }
    } else {
        if (_firstPerson) _firstPerson->SetEnabled(false);
        if (_chase) _chase->SetEnabled(false);
        camera->SetParent(&Object());
        camera->SetPose(point.Position(), point.Rotation());
        if (point.Tag == "TopCamera" && _top) {
            _top->SetEnabled(true);
            _top->Reset();
            _mainCamera = _top.Get();
        } else if (_top) {
            _top->SetEnabled(false);
        }
    }
    return cam;
}

void VehicleInputManager::TakeHeadlampFlares() {
    for (const Ref<SceneObject>& lamp : Headlamps) {
        if (!lamp || !lamp->IsActiveSelf()) continue;
        for (LensFlare* flare : lamp->GetAllInChildren<LensFlare>(true)) {
            // The sprites are saved once, from the first lit lamp that has any. Later calls only
            // clear, so an already emptied flare can't overwrite the saved set.
            if (!_hasFlare && !flare->Sprites.empty()) {
                _flare = flare->Sprites;
                _hasFlare = true;
            }
            flare->Sprites.clear();
        }
    }
}

void VehicleInputManager::GiveBackHeadlampFlares() {
    if (!_hasFlare) return;
    for (const Ref<SceneObject>& lamp : Headlamps)
        if (lamp && lamp->IsActiveSelf())
            for (LensFlare* flare : lamp->GetAllInChildren<LensFlare>(true)) flare->Sprites = _flare;
}

// Wraps round, so with three views 2 is followed by 0. The rain is told afterwards, because
// IsFirstPersonCamera reads the new _cam.
int VehicleInputManager::ChangeCamera() {
    if (GetMaxCameras() < 2) return 0;
    _cam = (_cam + 1) % GetMaxCameras();
    SetCamera(_cam);
    if (_rain) _rain->SetCamraLocation(IsFirstPersonCamera());
    return _cam;
}

// Windscreen rain.

void VehicleInputManager::StartRain(bool rain) {
    if (_rain) _rain->SetRaining(rain, IsFirstPersonCamera());
}

void VehicleInputManager::PauseRain() {
    if (_rain) _rain->Pause();
}

void VehicleInputManager::ResumeRain() {
    if (_rain) _rain->Resume();
}

int VehicleInputManager::OnWipers() {
    return _rain ? _rain->SwitchWipers() : 0;
}

// Only the chase camera needs this: it is detached from the vehicle, while the other views are
// parented to it and move along. The shift amounts are not used.
void VehicleInputManager::OnMapShift(float, float, float) {
    if (_chase && _mainCamera.Get() == _chase.Get()) _chase->Reset();
}

// Call this after moving the vehicle by other means than driving; otherwise OnStep counts the jump
// as distance travelled and dirties the van for it.
void VehicleInputManager::ResetDistancePosition() {
    _prevPos = Object().Position();
}

// Fuel.

FuelTank* VehicleInputManager::Tank() const {
    const Drivetrain* d = GetDrivetrain();
    return d ? d->Tank() : nullptr;
}

void VehicleInputManager::AddFuel(float litres) {
    if (FuelTank* tank = Tank()) tank->SetCurrentFuel(tank->CurrentFuel() + litres);
}

float VehicleInputManager::GetFuelLevel() const {
    const FuelTank* tank = Tank();
    return tank ? tank->CurrentFuel() : 0;
}

float VehicleInputManager::GetFuelConsumed() const {
    const FuelTank* tank = Tank();
    return tank ? tank->FuelConsumed : 0;
}

void VehicleInputManager::ResetFuelConsumed() {
    if (FuelTank* tank = Tank()) tank->FuelConsumed = 0;
}

// Frames and steps.

void VehicleInputManager::OnUpdate() {
    CarController::OnUpdate();
    const Drivetrain* d = GetDrivetrain();
    const FuelTank* tank = Tank();
    for (const Ref<ParticleSystem>& exhaust : _exhausts) {
        if (!exhaust || !d) continue;
        // An empty or missing tank stops the smoke. Otherwise rate and speed grow with the revs,
        // and the colour goes from white to black with the throttle.
        if (tank && tank->CurrentFuel() > 0) {
            exhaust->RateOverTime = d->Rpm() * ExhaustRatePerRpm;
            exhaust->StartSpeed = Vec2{d->Rpm() * ExhaustSpeedPerRpm};
            exhaust->StartColor = Lerp(Color::White, Color::Black, CurrentThrottle());
        } else {
            exhaust->RateOverTime = 0;
        }
    }
    if (VehicleHost* host = Host(); host && tank && tank->TankCapacity() > 0)
        if (UISprite* gauge = host->FuelGauge()) {
            gauge->FillAmount = tank->CurrentFuel() / tank->TankCapacity();
            gauge->Tint = VehicleRules::FuelColour(gauge->FillAmount);
        }
}

void VehicleInputManager::OnStep() {
    CarController::OnStep();
    const Drivetrain* d = GetDrivetrain();
    const float kmh = d ? d->FakeVeloKmh() : 0;
    if (VehicleHost* host = Host())
        if (UILabel* label = host->SpeedLabel()) label->Text = std::to_string(RoundToInt(kmh));
    // The speed label is already written by now, so it updates on every step. When Step returns
    // false, _prevPos stays put, and the ground covered is counted in a later step as a straight
    // line from there.
    if (!_cruise.Step(Velocity())) return;

    const Vec3 position = Object().Position();
    const float metres = Distance(position, _prevPos);
    _travelDistance += metres;
    _prevPos = position;
    _dirt = Clamp01(_dirt - metres * VehicleRules::DirtPerMetre);
    ApplyDirt();

    Axles* axles = GetAxles();
    if (axles && kmh > GripSpeed) {
        float slip = 0;
        // The worst sideways slip of any wheel is applied to all of them. A slip of 0.6 gives
        // gripSlip 0.3, and from 1 upwards it stays at 0.5; 40 km/h above GripSpeed gives gripVelo
        // 0.04.
        for (const Wheel* wheel : axles->AllWheels()) slip = std::max(slip, std::fabs(wheel->LateralSlip));
        for (Wheel* wheel : axles->AllWheels()) {
            wheel->gripSlip = Clamp01(slip) * .5f;
            wheel->gripVelo = (kmh - GripSpeed) * .001f;
        }
    }
}

void VehicleInputManager::SetWaypoint(TrafficWaypoint* waypoint) {
    _currentWaypoint = waypoint;
}

void VehicleInputManager::OnTriggerEnter(Collider& other) {
    TrafficWaypoint* waypoint = other.Object().Get<TrafficWaypoint>();
    if (!waypoint || waypoint == _currentWaypoint.Get()) return;
    // The clamp keeps rounding from pushing the dot product past 1, where acos would return NaN.
    // Only waypoints pointing less than 90 degrees away from the vehicle's heading are taken, so
    // those of an oncoming lane are ignored.
    const float angle = glm::degrees(std::acos(Clamp(Dot(Object().Forward(), waypoint->Object().Forward()), -1, 1)));
    if (angle < MaxWaypointAngle) _currentWaypoint = waypoint;
}

}  // namespace bly
