/*
 * Turns a vehicle's model into a working van: it looks up parts by node name, builds the objects
 * the model lacks (wheel poses, lights, mirror views) and hands them to the components beside it.
 * OnCreate() runs the steps in order, and a step whose component or key node is absent returns
 * early, so a simpler model gets fewer features. The results live in other components' fields,
 * such as the driving cameras, headlamps and wipers, and nothing here runs per frame. Materials
 * that a lamp or the rain changes are cloned first, so that two vehicles from one model don't
 * light or wipe together.
 */
#include "vehicle/VehicleRig.h"

#include "data/GameLayers.h"
#include "data/RuTools.h"
#include "platform/car/Axles.h"
#include "platform/car/SteeringWheel.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTarget.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "vehicle/AlarmBeacons.h"
#include "vehicle/AmbulanceVehicle.h"
#include "vehicle/DoorHinge.h"
#include "vehicle/Rain.h"
#include "vehicle/TurnSignals.h"
#include "vehicle/VehicleDashboard.h"
#include "vehicle/VehicleMirror.h"

namespace bly {

namespace {
// Text that does not parse as a colour becomes white instead of failing, so a bad tint in the data
// cannot stop the rigging.
Color HexColor(std::string_view hex) {
    return Color::Parse(hex).value_or(Color::White);
}

// Lamps() also tells the two beams apart by range when it sizes their glow, so the high beam's
// must stay the larger.
constexpr float LowBeamRange = 35, HighBeamRange = 70;  // m
constexpr float LowBeamAngle = 60, HighBeamAngle = 40;  // degrees, the whole cone
constexpr float BeaconRange = 14;                       // m
constexpr float LowFlare = .12f, HighFlare = .2f;       // of the screen's height, a headlamp's glow

// The cockpit's gauges: full deflection, and how far the needles sweep there (clockwise, as the driver sees them).
constexpr float SpeedoFullScale = 140;              // km/h
constexpr float TachFullScale = 6000;               // rpm
constexpr float DialSweep = -240, FuelSweep = -90;  // degrees about each needle's own z

// A mirror's glass and the picture on it.
constexpr Vec2 MirrorGlass{.18f, .28f};  // m
// Gives a picture of 72 by 112 pixels for the glass above: .18 * 400 and .28 * 400.
constexpr int MirrorPixelsPerMetre = 400;
constexpr float MirrorFieldOfView = 30, MirrorOutward = 8;  // degrees; the view turns this far away from the van
// Mirrors() gives the two glasses different seeds below this rate, so it must stay at 4 or more
// for seeds 2 and 3 to keep separate turns.
constexpr int MirrorUpdateRate = 4;                         // frames between pictures

/// The one material of a renderer's slot, copied for this vehicle so that a lamp lights here alone.
std::shared_ptr<Material> Own(MeshRenderer* renderer, size_t slot = 0) {
    // Null stands for a missing renderer, slot or material alike, so callers can chain this onto a
    // failed lookup. Otherwise the clone replaces the slot's entry, and the pointer returned is
    // the material the renderer now draws with.
    if (!renderer || slot >= renderer->Materials.size() || !renderer->Materials[slot]) return nullptr;
    renderer->Materials[slot] = renderer->Materials[slot]->Clone();
    return renderer->Materials[slot];
}

// Makes a new child of the parent to carry the light. Point lights pass 0 for the angle; the
// intensity set here is a default that the headlamps raise afterwards.
Light& AddLight(SceneObject& parent, const char* name, LightType type, const Color& tint, float range, float angle) {
    SceneObject& object = CreateObject(name, &parent);
    Light& light = object.Add<Light>();
    light.Type = type;
    light.Tint = tint;
    light.Range = range;
    light.SpotAngle = angle;
    light.Intensity = 2;
    return light;
}
}  // namespace

void RigAccessory::Describe(Schema& s) {
    s.Field("Node", &RigAccessory::Node)
        .Field("ID", &RigAccessory::ID)
        .Field("Type", &RigAccessory::Type)
        .Field("Tint", &RigAccessory::Tint)
        .Field("Scale", &RigAccessory::Scale);
}

void VehicleRig::Describe(Schema& s) {
    s.Field("WheelModel", &VehicleRig::WheelModel)
        .Field("WheelScale", &VehicleRig::WheelScale)
        .Field("Accessories", &VehicleRig::Accessories);
}

// Returns null when no node has the name. Callers treat that as a part this model does not have,
// so a renamed node drops its feature without an error.
SceneObject* VehicleRig::Node(std::string_view name) const {
    return Object().FindDeep(name);
}

// Returns false and leaves both outputs untouched when the model or the mesh in it cannot be
// found.
bool VehicleRig::WheelMesh(const std::string& name, std::shared_ptr<Mesh>& mesh,
                           std::vector<std::shared_ptr<Material>>& materials) {
    // The last slash parts the model from the mesh: "a/b/rim" loads the model "a/b" and takes its
    // mesh "rim". Without a slash, rfind gives npos, substr keeps the whole name and the model's
    // first mesh is used.
    const size_t slash = name.rfind('/');
    const std::string model = name.substr(0, slash);
    try {
        const std::shared_ptr<Model> wheel = LoadAsset<Model>(model);
        const Model::MeshEntry* entry = slash == std::string::npos
                                            ? (wheel->Meshes.empty() ? nullptr : &wheel->Meshes[0])
                                            : wheel->FindMesh(name.substr(slash + 1));
        if (!entry) return false;
        mesh = entry->Geometry;
        // The vector is copied but its materials are still the asset's, shared by the four wheels.
        // Clone one before changing it for a single wheel.
        materials = entry->Materials;
        return true;
    } catch (const AssetError& error) {
        // A wheel asset that fails to load is logged and goes no further, so the rest of the
        // vehicle is still rigged.
        Log::Error("vehicle: {}", error.what());
        return false;
    }
}

void VehicleRig::OnCreate() {
    // A copy of a rigged vehicle comes with everything in place.
    if (Object().Find("WheelModels")) return;
    // Creates the "WheelModels" holder that the test above looks for, so the two names must stay
    // the same. A second pass over a rigged vehicle would add its lights, mirror views and
    // equipment items again.
    Wheels();
    Cameras();
    Lamps();
    Doors();
    Equipment();
    Fittings();
    Instruments();
    Mirrors();
    Windscreen();
}

// Builds two objects per wheel: an outer one that the axle holds as its model, and a "Mesh" child
// with the fixed turn and scale, so that posing the outer one leaves those alone.
void VehicleRig::Wheels() {
    Axles* axles = Get<Axles>();
    if (!axles) return;
    SceneObject& holder = CreateObject("WheelModels", &Object());
    // The axles' left is the car's -x: the model's right-hand hubs.
    const struct {
        Axle* On;
        int Side;
        const char* Name;
    } wheels[] = {{&axles->Front, 0, "WheelFR"},
                  {&axles->Front, 1, "WheelFL"},
                  {&axles->Rear, 0, "WheelRR"},
                  {&axles->Rear, 1, "WheelRL"}};
    for (const auto& w : wheels) {
        SceneObject& pose = CreateObject(w.Name, &holder);
        SceneObject& mesh = CreateObject("Mesh", &pose);
        // One mesh serves both sides of the van: side 0 gets it turned half round, side 1 as
        // modelled.
        mesh.SetLocalEulerAngles({0, w.Side == 0 ? 180.f : 0.f, 0});
        mesh.SetLocalScale(Vec3{WheelScale});
        auto& renderer = mesh.Add<MeshRenderer>();
        // The result is not needed: on failure the renderer stays without geometry, and the axle
        // still gets its pose object below.
        WheelMesh(WheelModel, renderer.Geometry, renderer.Materials);
        w.On->Side(w.Side).Model = &pose;
    }
}

// Besides the camera points, this puts the cab on its own layer, adds the steering wheel's
// component and collects the painted renderers.
void VehicleRig::Cameras() {
    auto* vehicle = Get<VehicleInputManager>();
    SceneObject* points = Node("Cameras");
    if (!vehicle || !points) return;
    // The order of this table is the order of DrivingCameras, and so of the camera indices. A
    // point the model lacks is left out and the later ones move up by one.
    const struct {
        const char* Name;
        const char* Tag;
    } tagged[] = {{"CameraFirstPerson", "FirstPersonCamera"},
                  {"CameraBonnet", "FirstPersonObjects"},
                  {"CameraChase", "FollowCamera"},
                  {"CameraTop", "TopCamera"}};
    vehicle->DrivingCameras.clear();
    for (const auto& t : tagged)
        if (SceneObject* point = points->Find(t.Name)) {
            point->Tag = t.Tag;
            vehicle->DrivingCameras.push_back(point);
        }
    if (SceneObject* cab = Node("Cab")) {
        // Mirrors() masks this layer out of its cameras, so the cab does not block the view back.
        cab->Layer = CabLayer;
        for (SceneObject* part : cab->Children()) part->Layer = CabLayer;
        vehicle->InteriorObjects.push_back(cab);
    }
    if (SceneObject* wheel = Node("SteeringWheel")) wheel->GetOrAdd<SteeringWheel>();
    // Body paint is known by its material's name: a renderer counts when the name in its first
    // slot ends with "Paint". "VanPaint" is taken, "PaintTrim" is not.
    std::vector<Ref<MeshRenderer>> paint;
    for (MeshRenderer* renderer : Object().GetAllInChildren<MeshRenderer>(true))
        if (!renderer->Materials.empty() && renderer->Materials[0] && renderer->Materials[0]->Name.ends_with("Paint"))
            paint.push_back(renderer);
    vehicle->PaintDirtTargets = paint;
}

// Wires the turn signals, reversing light and roof beacons to materials of their own, then builds
// the headlamp beams. The first three depend on their component alone; the beams need the vehicle
// and both headlamp nodes.
void VehicleRig::Lamps() {
    // Null for a missing node as well as for a node without a renderer.
    auto mesh = [this](const char* name) {
        SceneObject* node = Node(name);
        return node ? node->Get<MeshRenderer>() : nullptr;
    };
    if (auto* signals = Get<TurnSignals>()) {
        // Only the front lamps are cloned. The rear ones below take the same clone, so one
        // material change lights both lamps of a side.
        std::shared_ptr<Material> left = Own(mesh("IndicatorFL")), right = Own(mesh("IndicatorFR"));
        for (const char* name : {"IndicatorRL"})
            if (MeshRenderer* r = mesh(name); r && left) r->Materials[0] = left;
        for (const char* name : {"IndicatorRR"})
            if (MeshRenderer* r = mesh(name); r && right) r->Materials[0] = right;
        // The model's "L" stands on +x, the driver's right as the van faces +z: swap to the driver's sides.
        signals->DirLeftMat = right;
        signals->DirRightMat = left;
    }
    if (auto* reverse = Get<ReverseLights>()) reverse->ReverseMat = Own(mesh("ReverseLight"));
    if (auto* beacons = Get<AlarmBeacons>()) {
        // The colours are paired diagonally: front left with rear right, front right with rear
        // left. Each pair shares one clone, so a beacon flashes at both corners together.
        std::shared_ptr<Material> blue = Own(mesh("BeaconFL")), red = Own(mesh("BeaconFR"));
        if (MeshRenderer* r = mesh("BeaconRR"); r && blue) r->Materials[0] = blue;
        if (MeshRenderer* r = mesh("BeaconRL"); r && red) r->Materials[0] = red;
        beacons->BlueBeacon = blue;
        beacons->RedBeacon = red;
        // Only the front beacons get a real light; the rear ones show through their material
        // alone.
        if (SceneObject* roof = Node("BeaconFL")) {
            beacons->BlueLight = &AddLight(*roof, "Light", LightType::Point, HexColor("#3060FF"), BeaconRange, 0);
        }
        if (SceneObject* roof = Node("BeaconFR")) {
            beacons->RedLight = &AddLight(*roof, "Light", LightType::Point, HexColor("#FF2020"), BeaconRange, 0);
        }
    }
    // Two beams, each a pair of spots at the headlamps; both off until the driver switches them on.
    auto* vehicle = Get<VehicleInputManager>();
    SceneObject* left = Node("HeadlightL");
    SceneObject* right = Node("HeadlightR");
    if (!vehicle || !left || !right) return;
    vehicle->Headlamps.clear();
    // Pitch turns the beam down from the van's forward axis. From a lamp 1 m above the road, 8
    // degrees puts the beam's centre on the ground about 7 m ahead, 2 degrees about 29 m.
    const struct {
        const char* Name;
        float Range, Angle, Pitch;
    } beams[] = {{"LowBeam", LowBeamRange, LowBeamAngle, 8}, {"HighBeam", HighBeamRange, HighBeamAngle, 2}};
    for (const auto& beam : beams) {
        // The holder hangs on the vehicle and carries both spots, so switching this one object
        // switches the whole beam.
        SceneObject& holder = CreateObject(beam.Name, &Object());
        for (SceneObject* lamp : {left, right}) {
            Light& light = AddLight(holder, "Spot", LightType::Spot, HexColor("#FFF4DD"), beam.Range, beam.Angle);
            light.Object().SetPosition(lamp->Position());
            // The direction comes from the vehicle, not from the lamp node, so however the node is
            // turned in the model, the beam points ahead.
            light.Object().SetRotation(Object().Rotation() * FromEuler({beam.Pitch, 0, 0}));
            light.Intensity = 3;
        }
        // Each lamp glares at an eye in its beam, the main beam more: a glow on the lamp and two faint ghosts.
        for (Light* spot : holder.GetAllInChildren<Light>(true)) {
            auto& flare = spot->Object().Add<LensFlare>();
            flare.Source = spot;
            // 35 is not above 35, so the low beam glows at .12; 70 is, so the high beam glows at
            // .2. The ghosts scale with it: .03 and .048 for the low beam, .05 and .08 for the
            // high one.
            const float glow = beam.Range > LowBeamRange ? HighFlare : LowFlare;
            flare.Sprites = {{nullptr, 0, glow, HexColor("#FFF1D6").WithAlpha(.9f)},
                             {nullptr, .45f, glow * .25f, HexColor("#FFE2B0").WithAlpha(.25f)},
                             {nullptr, 1.35f, glow * .4f, HexColor("#BFD8FF").WithAlpha(.18f)}};
        }
        holder.SetActive(false);
        // Pushed in table order: index 0 is the low beam, index 1 the high beam.
        vehicle->Headlamps.push_back(&holder);
    }
}

// Hands the ambulance its rear doors and puts the patient on the stretcher. A door's place in the
// list, not its name, decides which way it opens, so the order of the names below matters.
void VehicleRig::Doors() {
    auto* ambulance = Get<AmbulanceVehicle>();
    if (!ambulance) return;
    ambulance->DoorHinges.clear();
    // The first door opens to positive angles, which turn its +x toward the back: the one hinged on -x, whose door
    // reaches across +x, so that both swing out behind the van and not forward through its sides.
    for (const char* name : {"DoorRearL", "DoorRearR"})
        if (SceneObject* door = Node(name)) ambulance->DoorHinges.push_back(&door->GetOrAdd<DoorHinge>());
    if (SceneObject* stretcher = Node("Stretcher"))
        if (ambulance->Patient) ambulance->Patient->SetParent(stretcher, true);
}

void VehicleRig::Equipment() {
    // The catalogue fits the equipment in a chain, each piece found below the one before.
    SceneObject* equipment = Node("Equipment");
    if (!equipment) return;
    // Each row's item becomes the parent of the next: "Ventilation" lies below "Immobilization",
    // and "Cardiac" is the deepest. Reordering the rows changes where a piece is found.
    const struct {
        const char* Item;
        const char* Node;
    } chain[] = {{"Immobilization", "Cabinet"},
                 {"Ventilation", "Oxygen"},
                 {"Monitoring", "Monitor"},
                 {"InfectionControl", "MedicalBag"},
                 {"Cardiac", "Defibrillator"}};
    SceneObject* parent = equipment;
    for (const auto& link : chain) {
        // The item is made even when the model lacks its piece, since the rest of the chain hangs
        // below it.
        SceneObject& item = CreateObject(link.Item, parent);
        // Every link sits at the equipment's own pose, so offsets do not add up along the chain.
        item.SetPose(equipment->Position(), equipment->Rotation());
        if (SceneObject* piece = equipment->Find(link.Node)) {
            piece->SetParent(&item, true);
        }
        // Hidden at first. An object shows only while its parents are active too, so a deep piece
        // needs the links above it switched on.
        item.SetActive(false);
        parent = &item;
    }
}

// Turns the list of fittings into accessory objects below the root. Each ends up with an id and a
// type, and hidden, until its slot asks for it.
void VehicleRig::Fittings() {
    auto* vehicle = Get<VehicleInputManager>();
    SceneObject* root = Node("AccessoryRoot");
    if (!vehicle || !root) return;
    vehicle->AccessoryRoot = root;
    std::vector<std::string> used;
    for (const RigAccessory& fitting : Accessories) {
        SceneObject* node = root->Find(fitting.Node);
        if (!node) {
            Log::Error("{}: no accessory node {}", Object().Name, fitting.Node);
            // One wrong node name costs only that fitting; the others are still made.
            continue;
        }
        // Several fittings may share a node. The first takes the node itself and later ones get a
        // copy: with ids 3 and 7 on "Bar", id 3 is "Bar" and id 7 becomes "Bar_7". The new name
        // keeps the search for "Bar" on the original.
        const bool copy = std::find(used.begin(), used.end(), fitting.Node) != used.end();
        used.push_back(fitting.Node);
        SceneObject& item = copy ? Instantiate(*node, root) : *node;
        if (copy) item.Name = fitting.Node + "_" + std::to_string(fitting.ID);
        item.SetLocalScale(item.LocalScale() * fitting.Scale);
        // An empty tint keeps the model's colours. Otherwise the first material of each renderer
        // in the fitting is coloured.
        if (!fitting.Tint.empty())
            for (MeshRenderer* r : item.GetAllInChildren<MeshRenderer>(true))
                if (Material* m = r->OwnMaterial(0)) m->SetColor("_Color", HexColor(fitting.Tint));
        auto& accessory = item.GetOrAdd<VehicleAccessory>();
        accessory.ID = fitting.ID;
        accessory.Type = fitting.Type;
        if (fitting.Type == AccessoryType::eExhaust)
            if (SceneObject* point = item.Find("ExhaustPoint"); point && !point->Get<ParticleSystem>()) {
                auto& smoke = point->Add<ParticleSystem>();
                // No smoke by itself: the system stays silent until something raises the rate.
                smoke.RateOverTime = 0;
                smoke.Lifetime = {.8f, 1.4f};
                smoke.StartSize = {.15f, .3f};
                smoke.SizeOverLife = {1, 3};
                smoke.ColorOverLife = {Color{1, 1, 1, .35f}, Color{1, 1, 1, 0}};
                smoke.ConeAngle = 10;
                // In world space the puffs stay where they were released while the van drives on.
                smoke.Space = ParticleSpace::World;
                // Half a turn about y points the cone against the parent's forward direction.
                point->SetLocalEulerAngles({0, 180, 0});
            }
        if (fitting.Type == AccessoryType::eBeacons) {
            auto& beacons = item.GetOrAdd<AlarmBeacons>();
            // The lamps are matched by exact node name, and each gets its own clone, so the two
            // colours can flash separately.
            for (MeshRenderer* r : item.GetAllInChildren<MeshRenderer>(true)) {
                if (r->Object().Name == "BeaconL") beacons.BlueBeacon = Own(r);
                if (r->Object().Name == "BeaconR") beacons.RedBeacon = Own(r);
            }
            if (SceneObject* l = item.Find("BeaconL"))
                beacons.BlueLight = &AddLight(*l, "Light", LightType::Point, HexColor("#3060FF"), BeaconRange, 0);
            if (SceneObject* r = item.Find("BeaconR"))
                beacons.RedLight = &AddLight(*r, "Light", LightType::Point, HexColor("#FF2020"), BeaconRange, 0);
            // Comes last, when the materials and lights that the nodes offer are already in place.
            beacons.Initialize();
        }
        item.SetActive(false);
    }
}

// Puts the dashboard on the instrument hood and gives it its needles and, where the model has
// digit faces, a digital readout.
void VehicleRig::Instruments() {
    auto* vehicle = Get<VehicleInputManager>();
    SceneObject* hood = Node("InstrumentHood");
    if (!vehicle || !hood) return;
    auto& dashboard = hood->GetOrAdd<VehicleDashboard>();
    dashboard.SpeedoNeedle = Node("NeedleSpeedo");
    dashboard.TachNeedle = Node("NeedleTach");
    dashboard.FuelNeedle = Node("NeedleFuel");
    dashboard.SpeedoMax = SpeedoFullScale;
    dashboard.TachMax = TachFullScale;
    dashboard.SpeedoMaxRot = dashboard.TachMaxRot = DialSweep;
    dashboard.FuelMaxRot = FuelSweep;
    vehicle->Dashboard = &dashboard;
    // The digital speed readout: its faces, ones first, and the strip's digits; the dashboard writes the speed.
    std::vector<Ref<MeshRenderer>> faces;
    // Counts up until a face is missing, so the numbers must run without a gap: with 0, 1 and 3
    // only the first two are used. The index is the decimal place, ones at 0.
    for (int i = 0;; ++i) {
        SceneObject* face = Node("SpeedDigit" + std::to_string(i));
        MeshRenderer* renderer = face ? face->Get<MeshRenderer>() : nullptr;
        if (!renderer) break;
        faces.emplace_back(renderer);
    }
    // No digit faces means no readout; the needles set up above work without it.
    if (faces.empty()) return;
    auto& display = hood->GetOrAdd<NumberDisplay>();
    display.Numbers = std::move(faces);
    // Filled in digit order from empty, so that the index is the digit: entry 7 holds the picture
    // of a 7.
    display.NumberMaterials.clear();
    for (int digit = 0; digit < 10; ++digit)
        display.NumberMaterials.push_back(LoadAsset<Material>("dashboard/digit_" + std::to_string(digit)));
    display.NumberNone = LoadAsset<Material>("dashboard/digit_none");
}

// Builds for each glass a view object with a surface to show the picture, a camera below it that
// takes the picture, and the VehicleMirror that times it.
void VehicleRig::Mirrors() {
    for (const char* name : {"MirrorGlassL", "MirrorGlassR"}) {
        SceneObject* glass = Node(name);
        if (!glass) continue;
        // The side comes from the glass's place in the van's own space, negative x being -1, so it
        // holds whichever way the van faces in the world.
        const float side = Object().InverseTransformPoint(glass->Position()).x < 0 ? -1.f : 1.f;
        // The glass faces the driver, and its up faces the driver too: that is how a mirror knows it is seen.
        SceneObject& view = CreateObject("MirrorView", glass);
        // Turning -90 degrees about x lays the view's up along the van's backward axis. A driver
        // looking straight ahead then sees it at 180 degrees, well above the mirror's FacingAngle
        // of 110, so it draws.
        view.SetPose(glass->Position(), Object().Rotation() * FromEuler({-90, 0, 0}));
        auto mesh = std::make_shared<Mesh>();
        mesh->Name = "MirrorGlass";
        // Half the glass, .09 by .14 m, so the face is centred on the view's origin.
        const Vec2 h = MirrorGlass * .5f;
        MeshBuilder(*mesh).Face({-h.x, 0, -h.y}, {h.x, 0, -h.y}, {h.x, 0, h.y}, {-h.x, 0, h.y}, {0, 1, 0},
                                Color::White);
        // Left and right change places in a mirror.
        for (Vertex& corner : mesh->Vertices)
            corner.Uv = {.5f - corner.Position.x / MirrorGlass.x, .5f + corner.Position.z / MirrorGlass.y};
        // Needed after the corners were edited directly. The edge at x = -.09 now has u = 1 and
        // the one at x = .09 has u = 0, as the camera looks back and has the van's +x on its left.
        mesh->Changed();
        auto& surface = view.Add<MeshRenderer>();
        surface.Geometry = mesh;
        surface.CastShadows = false;
        // A new material for each glass, as each one shows a different camera's picture.
        auto material = Material::Make("unlit");
        material->Cull = CullMode::None;
        material->SetFloat("_Fogged", 0);
        material->SetFloat("_Encoded", 1);  // the mirror camera's picture, shown as it was drawn
        surface.Materials = {material};

        SceneObject& eye = CreateObject("Camera", &view);
        // 180 looks straight back, and the side adds the outward turn: 188 degrees for the glass
        // at negative x, 172 for the other.
        eye.SetPose(glass->Position(), Object().Rotation() * FromEuler({0, 180 - side * MirrorOutward, 0}));
        auto& camera = eye.Add<Camera>();
        camera.OnDemand = true;
        camera.FieldOfView = MirrorFieldOfView;
        camera.Near = .2f;
        camera.Far = 150;
        camera.Shadows = false;
        // All layers but the cab's.
        camera.CullingMask = ~(1u << CabLayer);
        // Sized from the glass, so picture and surface have the same proportions and nothing is
        // stretched.
        camera.SetTarget(std::make_shared<RenderTarget>(RoundToInt(MirrorGlass.x * MirrorPixelsPerMetre),
                                                        RoundToInt(MirrorGlass.y * MirrorPixelsPerMetre)));
        // VehicleMirror::OnStart() looks for the camera among the children and gives its target's
        // texture to Surface, so both must be in place before it runs.
        auto& mirror = view.Add<VehicleMirror>();
        mirror.UpdateRate = MirrorUpdateRate;
        // With a rate of 4 the glass at negative x draws on frames 2, 6, 10 and the other on 3, 7,
        // 11, so the two never share a frame after their first pictures.
        mirror.CameraStartSeed = side < 0 ? 2 : 3;
        mirror.Surface = &surface;
    }
}

// Connects the rain to its glass and blades, and tells the glass's shader where the wipers turn,
// how far they reach and how wide they swing.
void VehicleRig::Windscreen() {
    Rain* rain = Object().GetInChildren<Rain>(true);
    SceneObject* sheet = Node("RainGlass");
    if (!rain || !sheet) return;
    MeshRenderer* renderer = sheet->Get<MeshRenderer>();
    rain->Windscreen = sheet;
    // A clone, as the wiper values written below fit this vehicle's glass only. It is null if the
    // sheet has no renderer, and those values are then skipped.
    rain->Mat = Own(renderer);
    rain->Wipers.clear();
    float reach = 0;
    // Two points packed as x, y and z, w: the pivot at negative x first, then the other. These
    // values stand in for a blade the model lacks.
    Vec4 pivots{-.5f, 0, .5f, 0};
    for (const char* name : {"WiperL", "WiperR"})
        if (SceneObject* blade = Node(name)) {
            rain->Wipers.push_back(blade);
            // Where the blade turns, on the sheet: the shader clears the arc it sweeps.
            const Vec3 at = sheet->InverseTransformPoint(blade->Position());
            // The blade's place on the sheet picks the pair, not the L or R in its name.
            if (at.x < 0)
                pivots.x = at.x, pivots.y = at.y;
            else
                pivots.z = at.x, pivots.w = at.y;
            if (MeshRenderer* r = blade->Get<MeshRenderer>(); r && r->Geometry) {
                const Bounds& b = r->Geometry->LocalBounds();
                // The longest extent of either blade along its own x: a mesh from -.05 to .6 gives
                // .6. A blade without a mesh still wipes but adds nothing here.
                reach = std::max({reach, std::abs(b.Min.x), std::abs(b.Max.x)});
            }
        }
    if (Material* m = rain->Mat.get()) {
        m->SetVector("_WiperPivots", pivots);
        // The margin clears the glass slightly past the blade's tip: a reach of .6 is passed as
        // .65.
        m->SetFloat("_WiperReach", reach + .05f);
        // Copied once, so a later change of WiperSweep has to be written to the material again for
        // the cleared arc to match the blades.
        m->SetFloat("_WiperSweep", rain->WiperSweep);
    }
}

}  // namespace bly
