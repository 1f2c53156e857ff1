/*
 * Turns a Model into glTF JSON text plus one binary buffer. WriteGltf walks nodes, skins,
 * animations and materials; whatever needs binary data goes through a Writer, which appends the
 * bytes and returns the index the JSON then refers to. Meshes are written when a node first uses
 * them, and their simplified copies are gathered apart and placed after the ordinary ones.
 * Vectors, rotations and matrices pass through the x mirror on the way out. The JSON type keeps
 * insertion order, so the order of the steps is also the order of the text and of the buffer.
 */
#include "kit/GltfWriter.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace bly::content {

namespace {

using Json = nlohmann::ordered_json;

// These numbers are fixed by the glTF format, as are the buffer targets below.
constexpr int Float = 5126, UnsignedByte = 5121, UnsignedShort = 5123, UnsignedInt = 5125;
constexpr int ArrayBuffer = 34962, ElementArrayBuffer = 34963;

// Game space to glTF space: x is negated.
Vec3 Flip(const Vec3& v) {
    return {-v.x, v.y, v.z};
}
// A mirror in x keeps the turn about x and reverses those about y and z. A quarter turn about y,
// with y = 0.707, becomes y = -0.707, a quarter turn the other way.
Quat Flip(const Quat& q) {
    return Quat(q.w, q.x, -q.y, -q.z);
}
// Mirrors in, applies the matrix and mirrors out. As s is its own inverse, the flip of a product
// equals the product of the flips, so inverse bind matrices still cancel their flipped joints. A
// shift of 2 in x becomes -2.
Mat4 Flip(const Mat4& m) {
    Mat4 s{1};
    s[0][0] = -1;
    return s * m * s;
}

// Short, stable numbers in the text.
double Tidy(float v) {
    // Rounding in double drops the float's noise digits: 0.1f, which is 0.100000001 and more as a
    // double, prints as 0.1. The next line turns -0.0 into plain 0.0.
    const double r = std::round(double(v) * 1e6) / 1e6;
    return r == 0 ? 0.0 : r;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes become four characters, with the last group rounded up: 4 bytes need (4 + 2) / 3
    // * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t a = bytes[i], b = i + 1 < bytes.size() ? bytes[i + 1] : 0,
                       c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const uint32_t triple = a << 16 | b << 8 | c;
        out += digits[triple >> 18 & 63];
        out += digits[triple >> 12 & 63];
        // Missing bytes were read as zero above; '=' marks them, so a single left-over byte ends
        // in two.
        out += i + 1 < bytes.size() ? digits[triple >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[triple & 63] : '=';
    }
    return out;
}

// Holds the growing buffer with the lists that describe it. A view or accessor index stays valid
// because entries are only ever appended.
class Writer {
public:
    Json Doc = Json::object();
    std::vector<uint8_t> Bytes;

    Writer() {
        for (const char* key : {"bufferViews", "accessors"}) Doc[key] = Json::array();
    }

    // Pads to a multiple of four first, since glTF wants data aligned to its component size: after
    // 6 bytes of indices the next view starts at 8, while the first still reports a length of 6.
    // Values are copied in the machine's byte order, and glTF reads little-endian.
    template <class T>
    int View(const std::vector<T>& data, int target) {
        while (Bytes.size() % 4) Bytes.push_back(0);
        const size_t offset = Bytes.size();
        Bytes.resize(offset + data.size() * sizeof(T));
        // memcpy must not be given a null pointer, which an empty vector may return, even for zero
        // bytes.
        if (!data.empty()) std::memcpy(Bytes.data() + offset, data.data(), data.size() * sizeof(T));
        Json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", data.size() * sizeof(T)}};
        // Zero means no target: matrices and animation keys are neither vertex nor index data.
        if (target) view["target"] = target;
        Doc["bufferViews"].push_back(view);
        return int(Doc["bufferViews"].size()) - 1;
    }

    // The accessor starts where its view starts. The count is in elements, not components, so 30
    // floats of VEC3 count as 10. Normalized makes a byte of 255 read as 1.0.
    int Accessor(int view, int componentType, size_t count, const char* type, bool normalized = false) {
        Json a = {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
        if (normalized) a["normalized"] = true;
        Doc["accessors"].push_back(a);
        return int(Doc["accessors"].size()) - 1;
    }

    // glTF demands bounds for positions and for animation times, with one number per component.
    void Range(int accessor, const std::vector<float>& min, const std::vector<float>& max) {
        Json& a = Doc["accessors"][size_t(accessor)];
        a["min"] = Json::array();
        a["max"] = Json::array();
        // Bounds must equal the stored floats exactly, so they are not tidied.
        for (float v : min) a["min"].push_back(double(v));
        for (float v : max) a["max"].push_back(double(v));
    }
};

Json Floats(std::initializer_list<float> values) {
    Json a = Json::array();
    for (float v : values) a.push_back(Tidy(v));
    return a;
}

Json PrimitivesJson(Writer& w, const std::vector<Primitive>& list, const Json& attributes, size_t vertices) {
    Json primitives = Json::array();
    for (const auto& p : list) {
        // A primitive without indices would need an accessor of count 0, which glTF does not
        // allow. Finish can leave such entries, above all among the far primitives.
        if (p.Indices.empty()) continue;
        std::vector<uint32_t> order;
        order.reserve(p.Indices.size());
        // Swapping the last two corners undoes the reversal that mirroring x causes; without it,
        // faces would show their backs. Indices beyond the last full triple are dropped.
        for (size_t t = 0; t + 2 < p.Indices.size(); t += 3)
            order.insert(order.end(), {p.Indices[t], p.Indices[t + 2], p.Indices[t + 1]});
        int indices;
        // With 65535 vertices the highest index is 65534. The value 65535 itself is reserved in
        // glTF for restarting a primitive, so one vertex more switches to 32 bits.
        if (vertices <= 65535) {
            std::vector<uint16_t> shorts(order.begin(), order.end());
            indices = w.Accessor(w.View(shorts, ElementArrayBuffer), UnsignedShort, shorts.size(), "SCALAR");
        } else {
            indices = w.Accessor(w.View(order, ElementArrayBuffer), UnsignedInt, order.size(), "SCALAR");
        }
        // Mode 4 is a plain triangle list. All primitives share the same attribute accessors, so
        // the vertices are stored once.
        primitives.push_back({{"attributes", attributes}, {"indices", indices}, {"material", p.Material}, {"mode", 4}});
    }
    return primitives;
}

/// The mesh, and its copy for afar (over the same vertices) at the end of `farMeshes`, whose first will be mesh number
/// `farBase` of the file.
Json MeshJson(Writer& w, const Mesh& mesh, const std::string& name, std::vector<Json>& farMeshes, size_t farBase) {
    const size_t n = mesh.Vertices.size();
    std::vector<float> positions, normals, uvs, weights;
    // Vertex colours are flat paint: a byte a channel is plenty and a quarter of the vertex.
    std::vector<uint8_t> colours, joints;
    bool skinned = false;
    // One bound vertex is enough to write joints and weights for the whole mesh, because all
    // attributes must have the same count.
    for (const auto& v : mesh.Vertices) skinned = skinned || v.Bones != Binding{};
    std::vector<float> min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
    for (const auto& v : mesh.Vertices) {
        const Vec3 p = Flip(v.Position), nn = Flip(v.Normal);
        for (int k = 0; k < 3; ++k) {
            positions.push_back(p[k]);
            normals.push_back(nn[k]);
            // Taken after the flip, so the bounds describe the stored positions; flipping the
            // bounds afterwards would swap the least and greatest x.
            min[size_t(k)] = std::min(min[size_t(k)], p[k]);
            max[size_t(k)] = std::max(max[size_t(k)], p[k]);
        }
        for (int k = 0; k < 4; ++k) colours.push_back(uint8_t(std::lround(Clamp01(v.Color[k]) * 255.f)));
        uvs.push_back(v.Uv.x);
        uvs.push_back(v.Uv.y);
        if (skinned)
            for (int k = 0; k < 4; ++k) {
                joints.push_back(v.Bones.Joints[size_t(k)]);
                weights.push_back(v.Bones.Weights[k]);
            }
    }
    Json attributes = Json::object();
    attributes["POSITION"] = w.Accessor(w.View(positions, ArrayBuffer), Float, n, "VEC3");
    w.Range(attributes["POSITION"], min, max);
    attributes["NORMAL"] = w.Accessor(w.View(normals, ArrayBuffer), Float, n, "VEC3");
    attributes["COLOR_0"] = w.Accessor(w.View(colours, ArrayBuffer), UnsignedByte, n, "VEC4", true);
    attributes["TEXCOORD_0"] = w.Accessor(w.View(uvs, ArrayBuffer), Float, n, "VEC2");
    if (skinned) {
        attributes["JOINTS_0"] = w.Accessor(w.View(joints, ArrayBuffer), UnsignedByte, n, "VEC4");
        attributes["WEIGHTS_0"] = w.Accessor(w.View(weights, ArrayBuffer), Float, n, "VEC4");
    }

    Json out = {{"name", name}, {"primitives", PrimitivesJson(w, mesh.Primitives, attributes, n)}};
    if (!mesh.FarPrimitives.empty()) {
        // The far mesh's number is worked out before it is appended: with 3 ordinary meshes and 1
        // far mesh so far, it is 3 + 1 = 4. WriteGltf must therefore put the far meshes directly
        // after the ordinary ones, in this order.
        out["extras"] = {{"far", {{"mesh", farBase + farMeshes.size()}, {"error", Tidy(mesh.FarError)}}}};
        farMeshes.push_back(
            {{"name", name + "_far"}, {"primitives", PrimitivesJson(w, mesh.FarPrimitives, attributes, n)}});
    }
    return out;
}

Json MaterialJson(const Material& m) {
    Json pbr = {{"baseColorFactor", Floats({m.Color.r, m.Color.g, m.Color.b, m.Color.a})},
                {"metallicFactor", Tidy(m.Metallic)},
                {"roughnessFactor", Tidy(m.Roughness)}};
    Json out = {{"name", m.Name}, {"pbrMetallicRoughness", pbr}};
    // Black is the glTF default and is left out. Brighter values are cut to 1, the most this
    // factor may hold.
    if (m.Emissive != Vec3{})
        out["emissiveFactor"] = Floats({Clamp01(m.Emissive.x), Clamp01(m.Emissive.y), Clamp01(m.Emissive.z)});
    if (m.Color.a < 1) out["alphaMode"] = "BLEND";
    if (m.DoubleSided) out["doubleSided"] = true;
    // The name goes into extras rather than a glTF image, so a loader has to look for it there;
    // others show just the colour.
    if (!m.Texture.empty()) out["extras"] = {{"texture", m.Texture}};
    return out;
}

}  // namespace

std::string WriteGltf(const Model& model, const std::string& bufferName, std::vector<uint8_t>* buffer) {
    Writer w;
    Json& doc = w.Doc;
    Json head = {{"asset", {{"version", "2.0"}, {"generator", "bly-content"}}}, {"scene", 0}};
    head["scenes"] = Json::array({{{"nodes", model.Roots}}});

    Json nodes = Json::array();
    // One null slot per model mesh keeps the model's own numbering and fixes where the far meshes
    // begin before any is written.
    std::vector<Json> meshes(model.Meshes.size()), farMeshes;
    for (const auto& node : model.Nodes) {
        Json n = {{"name", node.Name}};
        if (!node.Children.empty()) n["children"] = node.Children;
        if (node.Mesh >= 0) {
            n["mesh"] = node.Mesh;
            // A mesh shared by several nodes is written once and takes the name of the first.
            if (meshes[size_t(node.Mesh)].is_null())
                meshes[size_t(node.Mesh)] =
                    MeshJson(w, model.Meshes[size_t(node.Mesh)], node.Name, farMeshes, meshes.size());
        }
        if (node.Skin >= 0) n["skin"] = node.Skin;
        if (node.Translation != Vec3{}) {
            const Vec3 t = Flip(node.Translation);
            n["translation"] = Floats({t.x, t.y, t.z});
        }
        const Quat r = glm::normalize(Flip(node.Rotation));
        // A quaternion and its negative are the same turn, hence the absolute value. The limit
        // omits turns smaller than about 0.16 degrees.
        if (std::abs(r.w) < 0.999999f) n["rotation"] = Floats({r.x, r.y, r.z, r.w});
        // Scale is not flipped, because two mirrors in x cancel along the axes.
        if (node.Scale != Vec3{1, 1, 1}) n["scale"] = Floats({node.Scale.x, node.Scale.y, node.Scale.z});
        nodes.push_back(n);
    }

    Json skins = Json::array();
    for (const auto& skin : model.Skins) {
        std::vector<float> matrices;
        for (const Mat4& m : skin.InverseBind) {
            const Mat4 f = Flip(m);
            // Column by column, the order in which glTF stores matrices.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) matrices.push_back(f[c][r]);
        }
        const int accessor = w.Accessor(w.View(matrices, 0), Float, skin.InverseBind.size(), "MAT4");
        skins.push_back({{"name", skin.Name}, {"inverseBindMatrices", accessor}, {"joints", skin.Joints}});
    }

    Json animations = Json::array();
    for (const auto& animation : model.Animations) {
        Json channels = Json::array(), samplers = Json::array();
        for (const auto& channel : animation.Channels) {
            const int input = w.Accessor(w.View(channel.Times, 0), Float, channel.Times.size(), "SCALAR");
            // Needs at least one key, and times in ascending order, for the first and last to be
            // the bounds.
            w.Range(input, {channel.Times.front()}, {channel.Times.back()});
            std::vector<float> values;
            const bool rotation = channel.Path == Channel::Property::Rotation;
            for (const Vec4& v : channel.Values) {
                if (rotation) {
                    // The key holds x, y, z, w, but the constructor takes w first; the output goes
                    // back to x, y, z, w.
                    const Quat q = glm::normalize(Flip(Quat(v.w, v.x, v.y, v.z)));
                    values.insert(values.end(), {q.x, q.y, q.z, q.w});
                } else if (channel.Path == Channel::Property::Translation) {
                    values.insert(values.end(), {-v.x, v.y, v.z});
                } else {
                    values.insert(values.end(), {v.x, v.y, v.z});
                }
            }
            // Counted from the values, so a channel needs as many values as times.
            const int output = w.Accessor(w.View(values, 0), Float, channel.Values.size(), rotation ? "VEC4" : "VEC3");
            samplers.push_back({{"input", input}, {"interpolation", "LINEAR"}, {"output", output}});
            const char* path = rotation                                         ? "rotation"
                               : channel.Path == Channel::Property::Translation ? "translation"
                                                                                : "scale";
            channels.push_back(
                {{"sampler", samplers.size() - 1}, {"target", {{"node", channel.Node}, {"path", path}}}});
        }
        animations.push_back({{"name", animation.Name}, {"channels", channels}, {"samplers", samplers}});
    }

    Json materials = Json::array();
    for (const auto& m : model.Materials) materials.push_back(MaterialJson(m));

    Json out = head;
    out["nodes"] = nodes;
    if (!meshes.empty()) {
        out["meshes"] = Json::array();
        // A mesh that no node uses still fills its slot, or the numbers held by nodes and far
        // links would shift.
        for (auto& m : meshes) out["meshes"].push_back(m.is_null() ? Json{{"primitives", Json::array()}} : m);
        for (auto& m : farMeshes) out["meshes"].push_back(m);
    }
    if (!materials.empty()) out["materials"] = materials;
    if (!skins.empty()) out["skins"] = skins;
    if (!animations.empty()) out["animations"] = animations;
    // Empty lists are left out here and above, since glTF forbids empty top-level arrays.
    if (!w.Bytes.empty()) {
        out["accessors"] = doc["accessors"];
        out["bufferViews"] = doc["bufferViews"];
        // Both a buffer and a name are needed; with only one of them the data is embedded.
        const bool beside = buffer && !bufferName.empty();
        const std::string uri = beside ? bufferName : "data:application/octet-stream;base64," + Base64(w.Bytes);
        out["buffers"] = Json::array({{{"byteLength", w.Bytes.size()}, {"uri", uri}}});
        // Must come after the byte length was taken, as the move empties the vector.
        if (beside) *buffer = std::move(w.Bytes);
    }
    return out.dump() + "\n";
}

}  // namespace bly::content
