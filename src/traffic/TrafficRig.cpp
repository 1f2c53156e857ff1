#include "traffic/TrafficRig.h"

#include "platform/car/Axles.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ModelInstance.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "traffic/SimpleTraffic.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficManager.h"

namespace bly {
namespace {

/// A dark lens sits this much smaller inside its lamp, so the lit lamp hides it wholly.
constexpr float LensScale = .96f;
/// How much of a lamp's colour its lens keeps while off.
constexpr float LensShade = .3f;

}  // namespace

void TrafficRig::Describe(Schema& s) {
    s.Field("WheelModel", &TrafficRig::WheelModel)
        .Field("WheelScale", &TrafficRig::WheelScale)
        .Field("ModelDrop", &TrafficRig::ModelDrop);
}

MeshRenderer* TrafficRig::Renderer(std::string_view node) const {
    SceneObject* found = Object().FindDeep(node);
    return found ? found->Get<MeshRenderer>() : nullptr;
}

void TrafficRig::OnCreate() {
    // A copy of a rigged car comes with everything in place.
    if (Object().Find("WheelModels")) return;
    if (ModelDrop != 0)
        if (const ModelInstance* instance = Get<ModelInstance>(); instance && instance->Source)
            if (SceneObject* root = Object().Find(instance->Source->Name))
                root->SetLocalPosition(root->LocalPosition() - Vec3{0, ModelDrop, 0});
    if (Get<TrafficCar>()) Car();
    if (Get<TrafficLight>()) SignalHead();
}

void TrafficRig::Car() {
    TrafficCar& car = *Get<TrafficCar>();
    if (!car.Body) car.Body = Renderer("Body");
    // One material a side, front and rear: the car owns it at start and blinks it.
    const auto share = [this](const char* from, const char* to) -> MeshRenderer* {
        MeshRenderer* a = Renderer(from);
        MeshRenderer* b = Renderer(to);
        if (a && b && !a->Materials.empty() && !b->Materials.empty()) {
            a->Materials[0] = a->Materials[0]->Clone();
            b->Materials[0] = a->Materials[0];
        }
        return a;
    };
    if (!car.BrakeLight) car.BrakeLight = share("TailLightL", "TailLightR");
    if (!car.TurnLeftLight) car.TurnLeftLight = share("IndicatorFL", "IndicatorRL");
    if (!car.TurnRightLight) car.TurnRightLight = share("IndicatorFR", "IndicatorRR");

    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    try {
        const std::shared_ptr<Model> wheel = LoadAsset<Model>(WheelModel);
        if (!wheel->Meshes.empty()) {
            mesh = wheel->Meshes[0].Geometry;
            materials = wheel->Meshes[0].Materials;
        }
    } catch (const AssetError& error) {
        Log::Error("traffic: {}", error.what());
    }
    const auto addWheel = [&](SceneObject& holder, bool left) {
        // The wheel model's outer face looks along +x: a left wheel is turned round.
        SceneObject& part = CreateObject("Wheel", &holder);
        part.SetLocalEulerAngles({0, left ? 180.f : 0.f, 0});
        part.SetLocalScale(Vec3{WheelScale});
        auto& renderer = part.Add<MeshRenderer>();
        renderer.Geometry = mesh;
        renderer.Materials = materials;
    };
    const char* hubs[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    if (Axles* axles = Get<Axles>()) {
        // The axles set the wheels' poses every frame, so each gets an object of its own beside the body.
        SceneObject& holder = CreateObject("WheelModels", &Object());
        Wheel* wheels[] = {&axles->Front.Left, &axles->Front.Right, &axles->Rear.Left, &axles->Rear.Right};
        for (int i = 0; i < 4; ++i) {
            SceneObject& pose = CreateObject(hubs[i], &holder);
            addWheel(pose, i % 2 == 0);
            wheels[i]->Model = &pose;
        }
        return;
    }
    auto* simple = Get<SimpleTraffic>();
    if (simple) simple->Wheels.clear();
    // The wheels turn only while someone can see the car.
    if (simple && car.Body) car.Body->Object().GetOrAdd<SimpleTrafficHelper>();
    for (int i = 0; i < 4; ++i)
        if (SceneObject* hub = Object().FindDeep(hubs[i])) {
            addWheel(*hub, i % 2 == 0);
            if (simple) simple->Wheels.emplace_back(hub);
        }
    CreateObject("WheelModels", &Object()).SetActive(false);
}

void TrafficRig::SignalHead() {
    TrafficLight& head = *Get<TrafficLight>();
    const struct {
        const char* Node;
        Ref<SceneObject>* Slot;
    } lamps[] = {{"Red", &head.RedLight}, {"Amber", &head.YellowLight}, {"Green", &head.GreenLight}};
    for (const auto& lamp : lamps) {
        SceneObject* node = Object().FindDeep(lamp.Node);
        MeshRenderer* lit = node ? node->Get<MeshRenderer>() : nullptr;
        if (!lit || lit->Materials.empty() || !lit->Materials[0]) continue;
        if (!*lamp.Slot) *lamp.Slot = node;
        SceneObject& lens = CreateObject(std::string(lamp.Node) + "Lens", node->Parent());
        lens.SetLocalPose(node->LocalPosition(), node->LocalRotation());
        lens.SetLocalScale(node->LocalScale() * LensScale);
        auto& dark = lens.Add<MeshRenderer>();
        dark.Geometry = lit->Geometry;
        std::shared_ptr<Material> off = lit->Materials[0]->Clone();
        off->SetColor("_EmissionColor", Color::Black);
        off->SetColor("_Color", off->GetColor("_Color") * LensShade);
        dark.Materials = {off};
    }
    head.TurnOffLights();
}

}  // namespace bly
