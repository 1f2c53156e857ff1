#include "traffic/PedestrianRig.h"

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

/// A bone that carries a body: it reaches to `End` (or `Reach` metres up without one), `Width` across, and hangs on
/// `Parent`'s body. `Share` is its part of the figure's mass.
struct Limb {
    const char* Bone;
    const char* End;
    const char* Parent;
    float Width, Reach, Share, Swing;
};

constexpr Limb Limbs[] = {
    {"Hips", "Spine", nullptr, .34f, 0, .18f, 0},
    {"Chest", "Neck", "Hips", .4f, 0, .28f, 25},
    {"Head", nullptr, "Chest", .2f, .26f, .07f, 35},
    {"UpperArmL", "LowerArmL", "Chest", .1f, 0, .035f, 70},
    {"UpperArmR", "LowerArmR", "Chest", .1f, 0, .035f, 70},
    {"LowerArmL", "HandL", "UpperArmL", .08f, 0, .025f, 60},
    {"LowerArmR", "HandR", "UpperArmR", .08f, 0, .025f, 60},
    {"UpperLegL", "LowerLegL", "Hips", .14f, 0, .1f, 50},
    {"UpperLegR", "LowerLegR", "Hips", .14f, 0, .1f, 50},
    {"LowerLegL", "FootL", "UpperLegL", .12f, 0, .05f, 60},
    {"LowerLegR", "FootR", "UpperLegR", .12f, 0, .05f, 60},
};
/// A limb's box goes on past its end bone by this much, m: hands and feet.
constexpr float EndExtra = .08f;

void Tag(SceneObject& at) {
    at.Tag = "Skeleton";
    at.Layer = SkeletonLayer;
    for (SceneObject* child : at.Children()) Tag(*child);
}

}  // namespace

void PedestrianRig::Describe(Schema& s) {
    s.Field("Mass", &PedestrianRig::Mass);
}

void PedestrianRig::OnCreate() {
    SceneObject* armature = Object().FindDeep("Armature");
    if (!armature || armature->Tag == "Skeleton") return;
    Tag(*armature);
    // A living figure's skeleton only follows its animation: it meets nothing, and the walking capsule is what the
    // world touches. As a ragdoll (layer 14) it falls on whatever is there.
    for (int layer = 0; layer < 32; ++layer) Shared<Physics>().IgnoreLayerCollision(SkeletonLayer, layer);
    // The walking capsule keeps its skin width off the ground; the figure's feet go down onto it.
    if (const auto* capsule = Get<CharacterController>()) {
        const float gap = capsule->SkinWidth - (capsule->Center().y - capsule->Height() / 2);
        for (SceneObject* part : Object().Children())
            if (part->Find("Armature") || part == armature || part->Get<SkinnedMeshRenderer>())
                part->SetLocalPosition(part->LocalPosition() - Vec3{0, gap, 0});
    }
    for (const Limb& limb : Limbs) {
        SceneObject* bone = armature->FindDeep(limb.Bone);
        if (!bone) continue;
        const SceneObject* end = limb.End ? armature->FindDeep(limb.End) : nullptr;
        Vec3 along = end ? end->LocalPosition() : Vec3{0, limb.Reach, 0};
        if (end && (limb.End[0] == 'H' || limb.End[0] == 'F')) along += Normalized(along) * EndExtra;
        const float length = std::max(Length(along), .05f);
        auto& body = bone->Add<Rigidbody>();
        body.SetMass(Mass * limb.Share);
        body.SetKinematic(true);
        auto& box = bone->Add<BoxCollider>();
        // The bones' own axes are the figure's: a limb's box stands along its length, whichever way that points.
        const Vec3 a = glm::abs(along / length);
        box.SetSize(Vec3{limb.Width} * (Vec3{1} - a) + a * length);
        box.SetCenter(along * .5f);
        // Out of the physics until the figure falls: a living figure's limbs only follow its animation.
        box.SetEnabled(false);
        body.SetEnabled(false);
        if (const Collider* capsule = Get<Collider>()) Shared<Physics>().IgnoreCollision(*capsule, box);
    }
    for (const Limb& limb : Limbs) {
        if (!limb.Parent) continue;
        SceneObject* bone = armature->FindDeep(limb.Bone);
        SceneObject* parent = armature->FindDeep(limb.Parent);
        if (!bone || !parent || !parent->Get<Rigidbody>()) continue;
        auto& joint = bone->Add<ConfigurableJoint>();
        joint.ConnectedBody = parent->Get<Rigidbody>();
        const SceneObject* end = limb.End ? armature->FindDeep(limb.End) : nullptr;
        joint.Axis = end ? Normalized(end->LocalPosition()) : Axis::Up;
        joint.SwingAxis = std::abs(joint.Axis.x) > .9f ? Axis::Up : Axis::Right;
        joint.SwingLimit1 = joint.SwingLimit2 = limb.Swing;
        joint.SetEnabled(false);
    }
}

}  // namespace bly
