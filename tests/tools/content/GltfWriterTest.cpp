// The glTF writer's output must load in a standard reader, in glTF's own handedness, byte for byte the same each run.

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstring>

#include "kit/GltfWriter.h"
#include "recipes/Maker.h"

namespace bly::content {
namespace {

// The palette is built on the first call and lives until the program ends, so the returned
// reference stays valid for any Maker that holds it.
const Palette& TestPalette() {
    static const Palette palette(nlohmann::json::parse(R"({"materials": {
        "Paint": {"color": "#FF0000"}, "Glass": {"color": "#20304080"}, "Cloth": {}, "Skin": {}, "Shoes": {},
        "Shadow": {"color": "#00000080"}, "Lamp": {"emissive": "#FFFF00"}}})"),
                                 "test palette");
    return palette;
}

// Parses the text as a separate reader would and fails the calling test on a warning as well as on
// an error. The checks are not fatal, so a model is returned either way.
tinygltf::Model Load(const std::string& text) {
    tinygltf::TinyGLTF reader;
    tinygltf::Model model;
    std::string error, warning;
    const bool ok = reader.LoadASCIIFromString(&model, &error, &warning, text.data(), unsigned(text.size()), "");
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(warning, "");
    return model;
}

// Copies an accessor into a vector of T, one element per stride, starting at the sum of the view's
// and the accessor's offsets. Nothing compares T with the stored component type, so the caller
// must name a type with the same layout, such as glm::vec3 for three floats.
template <class T>
std::vector<T> Read(const tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors[size_t(accessor)];
    const auto& view = m.bufferViews[size_t(a.bufferView)];
    const auto& bytes = m.buffers[size_t(view.buffer)].data;
    const size_t stride = a.ByteStride(view);
    std::vector<T> out(a.count);
    for (size_t i = 0; i < a.count; ++i)
        std::memcpy(static_cast<void*>(&out[i]), bytes.data() + view.byteOffset + a.byteOffset + i * stride, sizeof(T));
    return out;
}

// Builds the sample that several tests share. Nodes are numbered in the order they are added, so
// Car is 0, Body 1, Door 2 and Camera 3, and the tests use those numbers. The body has two
// materials, the door adds an offset and a turn, and the camera is a node without a mesh.
Model TwoPartModel() {
    Model model;
    Maker k(model, TestPalette());
    const int root = model.AddNode("Car");
    MeshBuilder body;
    k.Paint(body, "Paint");
    BevelBox(body, {0.5f, 0.5f, 0}, {1, 1, 2}, 0.1f);  // off the centre line, so a lost x flip shows
    k.Paint(body, "Glass");
    BevelBox(body, {0.5f, 1.1f, 0}, {0.8f, 0.2f, 1}, 0.02f);
    k.Emit("Body", body, root);
    MeshBuilder door;
    k.Paint(door, "Paint");
    BevelBox(door, {1.05f, 0.5f, 0}, {0.1f, 0.8f, 1}, 0.01f);
    k.Emit("Door", door, root, {1.05f, 0.5f, 0.5f}, AngleAxis(30, Axis::Up));
    k.Point("Camera", root, {2, 3, -4});
    return model;
}

TEST(GltfWriter, NamesHierarchyMaterialsAndMirroredSpaceSurviveAReader) {
    const Model source = TwoPartModel();
    const tinygltf::Model m = Load(WriteGltf(source));

    ASSERT_EQ(m.nodes.size(), 4u);
    EXPECT_EQ(m.nodes[0].name, "Car");
    EXPECT_EQ(m.nodes[0].children, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.nodes[2].name, "Door");
    EXPECT_EQ(m.nodes[3].name, "Camera");
    EXPECT_EQ(m.nodes[3].mesh, -1);
    // x is negated in glTF space, for points and turns alike.
    EXPECT_EQ(m.nodes[3].translation, (std::vector<double>{-2, 3, -4}));
    const Quat turn = AngleAxis(30, Axis::Up);
    // The reader leaves the rotation empty for a node that has none, so the size has to be settled
    // before a component is read.
    ASSERT_EQ(m.nodes[2].rotation.size(), 4u);
    // Mirroring x reverses the sense of a turn about the vertical axis, so the y component of the
    // quaternion changes its sign.
    EXPECT_NEAR(m.nodes[2].rotation[1], -turn.y, 1e-6);

    // The palette defines seven materials, but only the two that the model uses are written, in
    // the order of their first use.
    ASSERT_EQ(m.materials.size(), 2u);
    EXPECT_EQ(m.materials[0].name, "Paint");
    EXPECT_EQ(m.materials[1].name, "Glass");
    EXPECT_EQ(m.materials[1].alphaMode, "BLEND");

    const auto& body = m.meshes[size_t(m.nodes[1].mesh)];
    ASSERT_EQ(body.primitives.size(), 2u);
    for (const auto& prim : body.primitives) {
        for (const char* attribute : {"POSITION", "NORMAL", "COLOR_0", "TEXCOORD_0"})
            EXPECT_TRUE(prim.attributes.contains(attribute)) << attribute;
        const auto positions = Read<glm::vec3>(m, prim.attributes.at("POSITION"));
        const auto normals = Read<glm::vec3>(m, prim.attributes.at("NORMAL"));
        const auto indices = Read<uint16_t>(m, prim.indices);
        // The opaque box spans x from 0 to 1 and the glass from 0.1 to 0.9, so after the flip no
        // vertex may lie right of zero, apart from a little rounding.
        for (const auto& p : positions) EXPECT_LT(p.x, 0.01f) << "the box lies at x > 0 in game space";
        // glTF wants counter-clockwise fronts: the triangle's own normal agrees with the stored one.
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
            const Vec3 face = Cross(b - a, c - a);
            // A sliver with almost no area has no dependable direction, so it is passed over. For
            // the rest, mirroring reverses the winding, and the comparison fails if the corner
            // order was not swapped to match.
            if (glm::length(face) < 1e-8f) continue;
            EXPECT_GT(Dot(face, normals[indices[i]]), 0) << "triangle " << i / 3;
        }
    }
}

TEST(GltfWriter, NearOnlyTrianglesAreLeftOutOfACopyForAfarOverTheSameVertices) {
    Model source;
    Maker k(source, TestPalette());
    MeshBuilder b;
    k.Paint(b, "Paint");
    BevelBox(b, {0, 1, 0}, {2, 2, 2}, 0.05f);
    // The flag applies to what is added after it, so the bevelled box before it belongs to both
    // copies and the wall box only to the near one.
    b.NearOnly = true;
    k.Paint(b, "Glass");
    WallBox(b, {0, 1, 1.05f}, {1, 1, 0.1f}, {0, 0, 1});
    b.FarError = 0.1f;
    k.Emit("Block", b);
    const tinygltf::Model m = Load(WriteGltf(source));

    ASSERT_EQ(m.meshes.size(), 2u);
    const auto& near = m.meshes[size_t(m.nodes[0].mesh)];
    ASSERT_TRUE(near.extras.Has("far"));
    const int farIndex = near.extras.Get("far").Get("mesh").GetNumberAsInt();
    EXPECT_NEAR(near.extras.Get("far").Get("error").GetNumberAsDouble(), 0.1, 1e-6);
    // The copy must be a mesh of its own; an index that led back to the near mesh would satisfy
    // several of the checks below.
    ASSERT_NE(farIndex, m.nodes[0].mesh);
    const auto& far = m.meshes[size_t(farIndex)];
    ASSERT_EQ(near.primitives.size(), 2u);
    ASSERT_EQ(far.primitives.size(), 1u) << "the glass is near-only, so its slot is left out";
    EXPECT_EQ(far.primitives[0].material, near.primitives[0].material);
    // This compares accessor numbers, so it proves that the far copy reuses the same vertex data
    // and does not merely hold equal values.
    EXPECT_EQ(far.primitives[0].attributes, near.primitives[0].attributes);
    EXPECT_EQ(Read<uint16_t>(m, far.primitives[0].indices), Read<uint16_t>(m, near.primitives[0].indices));

    // Without near-only triangles there is no copy.
    EXPECT_EQ(Load(WriteGltf(TwoPartModel())).meshes.size(), 2u);
}

TEST(GltfWriter, SameModelSameBytes) {
    // The model is built twice from scratch, so an order that depended on addresses or on leftover
    // state could show up as different bytes.
    EXPECT_EQ(WriteGltf(TwoPartModel()), WriteGltf(TwoPartModel()));
}

TEST(GltfWriter, SkinnedFigureHasJointsWeightsAndItsThreeClips) {
    Params p(nlohmann::json{{"name", "Walker"}, {"type", "figure"}}, "test");
    // The value is dropped on purpose: reading the field is what counts, because CheckAllRead
    // below concerns fields that nobody has read.
    p.Text("type");
    const tinygltf::Model m = Load(WriteGltf(MakeFigure(p, TestPalette())));
    p.CheckAllRead();

    ASSERT_EQ(m.skins.size(), 1u);
    const auto& skin = m.skins[0];
    EXPECT_GE(skin.joints.size(), 15u);
    const auto inverse = Read<glm::mat4>(m, skin.inverseBindMatrices);
    ASSERT_EQ(inverse.size(), skin.joints.size());
    // At rest each inverse bind matrix takes the joint's model-space position back to the origin.
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        Vec3 at{};
        // Nodes list their children but not their parent, so each step up searches every child
        // list, and -1 ends the walk at a root. Only translations are added, which gives the true
        // position as long as no node above the joint is turned or scaled at rest.
        for (int n = skin.joints[j]; n >= 0;) {
            const auto& node = m.nodes[size_t(n)];
            if (!node.translation.empty()) at += Vec3(node.translation[0], node.translation[1], node.translation[2]);
            int parent = -1;
            for (size_t q = 0; q < m.nodes.size(); ++q)
                for (int c : m.nodes[q].children)
                    if (c == n) parent = int(q);
            n = parent;
        }
        // Both glTF and glm store matrices by column, so the copied bytes can be used as they are.
        // For a joint resting at height 1, the inverse must move that point down by 1.
        const Vec4 back = inverse[j] * Vec4(at, 1);
        EXPECT_NEAR(glm::length(Vec3(back)), 0, 1e-5f) << m.nodes[size_t(skin.joints[j])].name;
    }

    const int meshNode = 0;
    EXPECT_EQ(m.nodes[meshNode].skin, 0);
    const auto& prim = m.meshes[size_t(m.nodes[meshNode].mesh)].primitives[0];
    ASSERT_TRUE(prim.attributes.contains("JOINTS_0"));
    ASSERT_TRUE(prim.attributes.contains("WEIGHTS_0"));
    for (const auto& w : Read<glm::vec4>(m, prim.attributes.at("WEIGHTS_0")))
        EXPECT_NEAR(w.x + w.y + w.z + w.w, 1, 1e-5f);
    for (const auto& j : Read<std::array<uint8_t, 4>>(m, prim.attributes.at("JOINTS_0")))
        EXPECT_LT(j[0], skin.joints.size());

    std::vector<std::string> clips;
    for (const auto& a : m.animations) {
        clips.push_back(a.name);
        for (const auto& s : a.samplers) {
            // Clips loop: each channel ends where it began.
            if (m.accessors[size_t(s.output)].type == TINYGLTF_TYPE_VEC4) {
                // Four components mean a quaternion, three a vector. Equality is exact, so the
                // last key has to repeat the first one and not its negation, although both
                // describe the same turn.
                const auto values = Read<glm::vec4>(m, s.output);
                EXPECT_EQ(values.front(), values.back()) << a.name;
            } else {
                const auto values = Read<glm::vec3>(m, s.output);
                EXPECT_EQ(values.front(), values.back()) << a.name;
            }
        }
    }
    EXPECT_EQ(clips, (std::vector<std::string>{"Walk", "Idle", "Wave"}));
}

}  // namespace
}  // namespace bly::content
