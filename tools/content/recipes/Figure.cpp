// A pedestrian: a skinned low-poly figure with walk, idle and wave clips. Each body part follows one joint.

#include "recipes/Maker.h"

namespace bly::content {

namespace {

// A row must come after its parent's row, because MakeFigure looks up the parent's node while it
// is still filling the list. The row number is also the joint index stored in the vertices, so
// reordering rows changes both.
struct Joint {
    const char* Name;
    int Parent;  // index in this table, -1 for the root
    Vec3 At;     // model-space rest position, metres, for a 1.75 m figure
};

// Arms hang at the sides; the figure faces +z.
constexpr Joint Skeleton[] = {
    {"Hips", -1, {0, 0.95f, 0}},          {"Spine", 0, {0, 1.08f, 0}},      {"Chest", 1, {0, 1.28f, 0}},
    {"Neck", 2, {0, 1.48f, 0}},           {"Head", 3, {0, 1.56f, 0}},       {"UpperArmL", 2, {-0.2f, 1.43f, 0}},
    {"LowerArmL", 5, {-0.22f, 1.15f, 0}}, {"HandL", 6, {-0.23f, 0.9f, 0}},  {"UpperArmR", 2, {0.2f, 1.43f, 0}},
    {"LowerArmR", 8, {0.22f, 1.15f, 0}},  {"HandR", 9, {0.23f, 0.9f, 0}},   {"UpperLegL", 0, {-0.1f, 0.92f, 0}},
    {"LowerLegL", 11, {-0.1f, 0.5f, 0}},  {"FootL", 12, {-0.1f, 0.09f, 0}}, {"UpperLegR", 0, {0.1f, 0.92f, 0}},
    {"LowerLegR", 14, {0.1f, 0.5f, 0}},   {"FootR", 15, {0.1f, 0.09f, 0}},
};
constexpr int JointCount = int(std::size(Skeleton));

// Returns the row in Skeleton, or -1 for an unknown name. Callers that store the result as a bone
// index must pass a name from the table.
int JointIndex(const char* name) {
    for (int i = 0; i < JointCount; ++i)
        if (std::string_view(Skeleton[i].Name) == name) return i;
    return -1;
}

struct Key {
    float Time;
    float Degrees;
};

/// A rotation channel about one axis through keys (the last equals the first, so the clip loops).
Channel Turn(const Model& model, const char* joint, const Vec3& axis, std::initializer_list<Key> keys) {
    Channel c;
    // The joint is looked up by name, so the skeleton's nodes must already be in the model.
    c.Node = model.Find(joint);
    c.Path = Channel::Property::Rotation;
    for (const Key& k : keys) {
        // Keys hold whole rotations, not offsets. Joints are created with a translation and no
        // rotation, so 0 degrees is the rest pose.
        const Quat q = AngleAxis(k.Degrees, axis);
        c.Times.push_back(k.Time);
        c.Values.push_back({q.x, q.y, q.z, q.w});
    }
    return c;
}

}  // namespace

// Adds the joint nodes and skin first, then models all body parts in model space into one builder,
// each bound to a joint, and finally adds the clips, which find their joints by name.
Model MakeFigure(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name");
    // Every measure below is written for a 1.75 m figure and multiplied by this; a height of 1.4
    // gives 0.8.
    const float scale = p.Number("height", 1.75f) / 1.75f;
    const Vec4 shirt = LinearFromHex(p.Text("shirt", "#3A6EA5")),
               trousers = LinearFromHex(p.Text("trousers", "#2E3440"));
    const Vec4 hair = LinearFromHex(p.Text("hair", "#1E1A18"));
    const bool skirt = p.Flag("skirt", false);
    // A figure that lies (the patient): its skin comes first among its materials and its clothes second, as an
    // accident site dresses it, and it has no shadow decal, which would stand on edge.
    const bool lying = p.Flag("lying", false);

    // This node is made first and stays empty until the emitted mesh is moved into it further
    // down.
    const int mesh = model.AddNode(name);
    const int armature = model.AddNode("Armature");
    std::vector<int> nodes;
    Skin skin;
    skin.Name = name;
    for (const Joint& j : Skeleton) {
        const Vec3 at = j.At * scale;
        const Vec3 parentAt = j.Parent >= 0 ? Skeleton[j.Parent].At * scale : Vec3{};
        // The table holds model-space positions but a node wants one relative to its parent.
        // LowerArmL, for example, gets (-0.22, 1.15) - (-0.2, 1.43) = (-0.02, -0.28) before
        // scaling.
        nodes.push_back(model.AddNode(j.Name, j.Parent >= 0 ? nodes[size_t(j.Parent)] : armature, at - parentAt));
        skin.Joints.push_back(nodes.back());
        // Joints rest unrotated, so undoing the rest position is the whole inverse bind. At rest
        // the two cancel and vertices stay where they were modelled.
        skin.InverseBind.push_back(glm::translate(Mat4(1), -at));
    }
    model.Skins.push_back(skin);

    MeshBuilder b;
    // Adds no triangles. It just asks for Skin before the hips ask for Cloth, which settles the
    // material order.
    if (lying) k.Paint(b, "Skin");
    // Clears the previous part's binding and names one joint. It affects triangles added
    // afterwards, so it has to precede the shape.
    const auto bind = [&](const char* joint) {
        b.Bones = {};
        b.Bones.Joints[0] = uint8_t(JointIndex(joint));
    };
    // `centre` is in model space, not relative to the joint, and is scaled here together with size
    // and bevel. Callers pass unscaled numbers.
    const auto box = [&](const char* joint, const std::string& material, const Vec4& tint, const Vec3& centre,
                         const Vec3& size, float bevel) {
        bind(joint);
        k.Paint(b, material, tint);
        BevelBox(b, centre * scale, size * scale, bevel * scale);
    };
    const Vec4 white{1, 1, 1, 1};
    box("Hips", "Cloth", trousers, {0, 0.96f, 0}, {0.34f, 0.16f, 0.2f}, 0.04f);
    box("Spine", "Cloth", shirt, {0, 1.14f, 0}, {0.34f, 0.2f, 0.2f}, 0.05f);
    box("Chest", "Cloth", shirt, {0, 1.35f, 0}, {0.4f, 0.24f, 0.22f}, 0.06f);
    box("Neck", "Skin", white, {0, 1.52f, 0}, {0.09f, 0.08f, 0.09f}, 0.02f);
    {
        bind("Head");
        k.Paint(b, "Skin");
        // Remembers where the head starts, so that the Apply below moves the new triangles and
        // leaves the torso alone.
        const size_t first = b.Size();
        const Vec2 head[] = {{0, -0.11f}, {0.07f, -0.1f}, {0.1f, -0.02f}, {0.1f, 0.06f}, {0.07f, 0.12f}, {0, 0.14f}};
        Lathe(b, head, 10);
        // The profile is unscaled and turned around the origin, so the matrix scales it first and
        // then lifts it into place.
        b.Apply(glm::translate(Mat4(1), Vec3(0, 1.66f, 0.01f) * scale) * glm::scale(Mat4(1), Vec3(scale)), first);
        // Hair stays bound to the Head joint, as Paint changes material and tint but not the
        // binding.
        k.Paint(b, "Cloth", hair);
        BevelBox(b, Vec3(0, 1.77f, -0.01f) * scale, Vec3(0.21f, 0.07f, 0.22f) * scale, 0.03f * scale);
        BevelBox(b, Vec3(0, 1.69f, -0.08f) * scale, Vec3(0.2f, 0.14f, 0.07f) * scale, 0.02f * scale);
    }
    for (float side : {-1.f, 1.f}) {
        const bool left = side < 0;
        box(left ? "UpperArmL" : "UpperArmR", "Cloth", shirt, {side * 0.21f, 1.3f, 0}, {0.1f, 0.3f, 0.11f}, 0.03f);
        box(left ? "LowerArmL" : "LowerArmR", "Skin", white, {side * 0.225f, 1.03f, 0}, {0.08f, 0.26f, 0.09f}, 0.025f);
        box(left ? "HandL" : "HandR", "Skin", white, {side * 0.23f, 0.85f, 0.01f}, {0.06f, 0.11f, 0.08f}, 0.02f);
        if (skirt) {
            // The skirt is two wide thigh boxes, each following its own leg, in the trousers
            // colour. The lower legs are left as bare skin.
            box(left ? "UpperLegL" : "UpperLegR", "Cloth", trousers, {side * 0.1f, 0.76f, 0}, {0.17f, 0.34f, 0.2f},
                0.04f);
            box(left ? "LowerLegL" : "LowerLegR", "Skin", white, {side * 0.1f, 0.3f, 0}, {0.09f, 0.38f, 0.1f}, 0.03f);
        } else {
            // The thigh spans y 0.5 to 0.92 and the shin 0.1 to 0.5, so they meet at the knee
            // joint's height of 0.5.
            box(left ? "UpperLegL" : "UpperLegR", "Cloth", trousers, {side * 0.1f, 0.71f, 0}, {0.14f, 0.42f, 0.15f},
                0.04f);
            box(left ? "LowerLegL" : "LowerLegR", "Cloth", trousers, {side * 0.1f, 0.3f, 0}, {0.12f, 0.4f, 0.13f},
                0.035f);
        }
        box(left ? "FootL" : "FootR", "Shoes", white, {side * 0.1f, 0.05f, 0.04f}, {0.11f, 0.09f, 0.25f}, 0.03f);
    }
    if (!lying) {
        k.Paint(b, "Shadow");
        b.Bones = {};
        // The decal is part of the skinned mesh and so needs a joint: row 0, Hips. No clip rotates
        // that joint, which keeps the decal level; a Hips rotation would tilt it.
        b.Bones.Joints[0] = 0;
        ShadowDecal(b, Vec2(0.6f, 0.6f) * scale, 0.015f);
    }
    k.Emit(name, b, -1, {}, {}, {.GroundReach = 1.2f * scale, .GroundDark = 0.7f});
    // Emit made a second root for the mesh: use the first node, made above, in its place.
    model.Nodes[size_t(mesh)].Mesh = model.Nodes.back().Mesh;
    // Relies on Emit's node being the last entry in both lists, so nothing may be added in
    // between. Removing the last node leaves the joints' indices unchanged.
    model.Nodes.pop_back();
    model.Roots.pop_back();
    model.Nodes[size_t(mesh)].Skin = 0;

    const Vec3 x = Axis::Right, z = Axis::Forward, y = Axis::Up;
    // For a limb that hangs down, a positive turn about x swings it back and a negative one swings
    // it forward. One cycle lasts from 0 to 1, with the legs half a cycle apart.
    Animation walk{"Walk", {}};
    for (const auto& [leg, sign] : {std::pair{"UpperLegL", 1.f}, std::pair{"UpperLegR", -1.f}})
        walk.Channels.push_back(Turn(model, leg, x, {{0, 28 * sign}, {0.5f, -28 * sign}, {1, 28 * sign}}));
    // A leg bends at the knee while it swings forward (its hip turning from + to -), and stays nearly straight while
    // it carries the figure.
    walk.Channels.push_back(Turn(model, "LowerLegL", x, {{0, 5}, {0.25f, 45}, {0.5f, 5}, {0.75f, 10}, {1, 5}}));
    // The left knee's keys shifted by half a cycle: the deep bend of 45 falls at 0.75 instead of
    // 0.25.
    walk.Channels.push_back(Turn(model, "LowerLegR", x, {{0, 5}, {0.25f, 10}, {0.5f, 5}, {0.75f, 45}, {1, 5}}));
    // Each arm has the opposite sign to the leg on its side, so the left arm is forward while the
    // left leg is back.
    for (const auto& [arm, sign] : {std::pair{"UpperArmL", -1.f}, std::pair{"UpperArmR", 1.f}})
        walk.Channels.push_back(Turn(model, arm, x, {{0, 22 * sign}, {0.5f, -22 * sign}, {1, 22 * sign}}));
    walk.Channels.push_back(Turn(model, "LowerArmL", x, {{0, -15}, {0.5f, -25}, {1, -15}}));
    walk.Channels.push_back(Turn(model, "LowerArmR", x, {{0, -25}, {0.5f, -15}, {1, -25}}));
    walk.Channels.push_back(Turn(model, "Chest", y, {{0, -6}, {0.5f, 6}, {1, -6}}));
    {
        Channel bob;
        bob.Node = model.Find("Hips");
        bob.Path = Channel::Property::Translation;
        // A translation key replaces the node's own translation, so the rest position has to be
        // added to every key, or the hips would drop to the armature's origin.
        const Vec3 rest = model.Nodes[size_t(bob.Node)].Translation;
        for (float t : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
            bob.Times.push_back(t);
            // The body is highest when the legs pass each other, at 0.25 and 0.75, where the hip
            // angles cross zero. Exact comparison works because t comes from the same literals.
            const float lift = (t == 0.25f || t == 0.75f) ? 0.03f * scale : 0;
            bob.Values.push_back(Vec4(rest + Vec3(0, lift, 0), 0));
        }
        walk.Channels.push_back(bob);
    }

    Animation idle{"Idle", {}};
    idle.Channels.push_back(Turn(model, "Chest", x, {{0, 0}, {1.5f, 2.5f}, {3, 0}}));
    idle.Channels.push_back(Turn(model, "Head", y, {{0, 0}, {0.8f, 12}, {1.6f, 0}, {2.3f, -10}, {3, 0}}));
    // Opposite signs about z move both arms away from the body: 4 degrees out at the ends of the
    // clip, 7 in the middle.
    idle.Channels.push_back(Turn(model, "UpperArmL", z, {{0, -4}, {1.5f, -7}, {3, -4}}));
    idle.Channels.push_back(Turn(model, "UpperArmR", z, {{0, 4}, {1.5f, 7}, {3, 4}}));

    Animation wave{"Wave", {}};
    // The arm hangs down at 0 and would point straight up at 180, so 150 to 160 holds it raised
    // and slightly outward while the forearm swings twice per loop.
    wave.Channels.push_back(Turn(model, "UpperArmR", z, {{0, 150}, {0.6f, 160}, {1.2f, 150}}));
    wave.Channels.push_back(Turn(model, "LowerArmR", z, {{0, 20}, {0.3f, -25}, {0.6f, 20}, {0.9f, -25}, {1.2f, 20}}));
    wave.Channels.push_back(Turn(model, "Head", z, {{0, 0}, {0.6f, 6}, {1.2f, 0}}));
    model.Animations = {walk, idle, wave};
    return model;
}

}  // namespace bly::content
