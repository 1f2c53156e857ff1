#pragma once

// Writes small glTF 2.0 models for the tests, as a modelling tool would: right-handed, counter-clockwise front faces,
// linear colours, a .bin buffer beside the document.

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/Mesh.h"

namespace bly::test {

class GltfWriter {
public:
    using Json = nlohmann::ordered_json;

    struct Primitive {
        std::vector<Vec3> Positions;  ///< In glTF's own right-handed space.
        std::vector<Vec3> Normals;
        std::vector<Vec2> Uvs;     ///< v from the top of the picture, as glTF counts it.
        std::vector<Vec4> Colors;  ///< Linear.
        std::vector<std::array<uint8_t, 4>> Joints;
        std::vector<Vec4> Weights;
        std::vector<uint32_t> Indices;
        int Material = -1;
        bool SameVertices = false;  ///< Indexes the vertices of the primitive before it, as exporters write materials.
    };

    /// Turns a mesh built in our space (e.g. by MeshBuilder) into glTF's: x mirrored; the winding, as each space's own
    /// camera sees it, stays.
    static Primitive FromOurSpace(const Mesh& mesh, bool colors = true) {
        Primitive p;
        for (const Vertex& v : mesh.Vertices) {
            p.Positions.push_back({-v.Position.x, v.Position.y, v.Position.z});
            p.Normals.push_back({-v.Normal.x, v.Normal.y, v.Normal.z});
            if (colors) {
                const Vec4 linear = Color{v.Color[0] / 255.f, v.Color[1] / 255.f, v.Color[2] / 255.f, 1}.ToLinear();
                p.Colors.push_back(linear);
            }
        }
        p.Indices = mesh.Indices;
        return p;
    }

    /// Each primitive with vertices of its own, or those of the primitive before it where `SameVertices`.
    int AddMesh(const std::string& name, const std::vector<Primitive>& primitives) {
        Json list = Json::array();
        Json attributes;
        for (const Primitive& p : primitives) {
            if (!p.SameVertices || attributes.is_null()) attributes = Attributes(p);
            Json primitive = {{"attributes", attributes}, {"indices", Indices(p.Indices)}};
            if (p.Material >= 0) primitive["material"] = p.Material;
            list.push_back(primitive);
        }
        _meshes.push_back({{"name", name}, {"primitives", list}});
        return static_cast<int>(_meshes.size() - 1);
    }

    /// The mesh's extras, which start empty.
    Json& MeshExtras(int mesh) { return _meshes[static_cast<size_t>(mesh)]["extras"]; }

    int AddMaterial(const std::string& name, Vec4 linearColor) {
        _materials.push_back({{"name", name},
                              {"pbrMetallicRoughness",
                               {{"baseColorFactor", {linearColor.x, linearColor.y, linearColor.z, linearColor.w}}}}});
        return static_cast<int>(_materials.size() - 1);
    }

    /// A material whose base colour is the picture in `imageUri`, beside the document.
    int AddTexturedMaterial(const std::string& name, const std::string& imageUri) {
        _images.push_back({{"uri", imageUri}});
        _textures.push_back({{"source", _images.size() - 1}});
        _materials.push_back(
            {{"name", name}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", _textures.size() - 1}}}}}});
        return static_cast<int>(_materials.size() - 1);
    }

    /// A material that names a tiling texture of the assets in its extras, as the content generator writes them.
    int AddTiledMaterial(const std::string& name, Vec4 linearColor, const std::string& texture) {
        const int index = AddMaterial(name, linearColor);
        _materials[static_cast<size_t>(index)]["extras"] = {{"texture", texture}};
        return index;
    }

    /// `translation` and `rotation` (x, y, z, w) in glTF's space.
    int AddNode(const std::string& name, int mesh = -1, Vec3 translation = {}, Vec4 rotation = {0, 0, 0, 1},
                std::vector<int> children = {}, int skin = -1) {
        Json node = {{"name", name}};
        if (mesh >= 0) node["mesh"] = mesh;
        if (skin >= 0) node["skin"] = skin;
        node["translation"] = {translation.x, translation.y, translation.z};
        node["rotation"] = {rotation.x, rotation.y, rotation.z, rotation.w};
        if (!children.empty()) node["children"] = children;
        _nodes.push_back(node);
        return static_cast<int>(_nodes.size() - 1);
    }

    /// Inverse bind matrices in glTF's space, column by column.
    int AddSkin(const std::vector<int>& joints, const std::vector<Mat4>& inverseBinds) {
        std::vector<float> values;
        for (const Mat4& m : inverseBinds)
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) values.push_back(m[c][r]);
        _skins.push_back({{"joints", joints}, {"inverseBindMatrices", Floats(values, "MAT4")}});
        return static_cast<int>(_skins.size() - 1);
    }

    /// The document, naming "<file>.bin" as its buffer; `roots` are the scene's top nodes.
    std::string Document(const std::string& binFile, const std::vector<int>& roots) const {
        Json doc = {{"asset", {{"version", "2.0"}}}, {"scene", 0}, {"scenes", {{{"nodes", roots}}}}};
        doc["nodes"] = _nodes;
        doc["meshes"] = _meshes;
        if (!_materials.empty()) doc["materials"] = _materials;
        if (!_skins.empty()) doc["skins"] = _skins;
        if (!_images.empty()) doc["images"] = _images;
        if (!_textures.empty()) doc["textures"] = _textures;
        doc["buffers"] = {{{"uri", binFile}, {"byteLength", Bin.size()}}};
        doc["bufferViews"] = _views;
        doc["accessors"] = _accessors;
        return doc.dump(1);
    }

    std::string Bin;

private:
    Json Attributes(const Primitive& p) {
        Json attributes = {{"POSITION", Floats(Flatten(p.Positions), "VEC3", true)}};
        if (!p.Normals.empty()) attributes["NORMAL"] = Floats(Flatten(p.Normals), "VEC3");
        if (!p.Uvs.empty()) attributes["TEXCOORD_0"] = Floats(Flatten(p.Uvs), "VEC2");
        if (!p.Colors.empty()) attributes["COLOR_0"] = Floats(Flatten(p.Colors), "VEC4");
        if (!p.Joints.empty()) attributes["JOINTS_0"] = Bytes(p.Joints);
        if (!p.Weights.empty()) attributes["WEIGHTS_0"] = Floats(Flatten(p.Weights), "VEC4");
        return attributes;
    }

    template <class V>
    static std::vector<float> Flatten(const std::vector<V>& list) {
        std::vector<float> out;
        for (const V& v : list)
            for (int i = 0; i < V::length(); ++i) out.push_back(v[i]);
        return out;
    }

    int View(const void* data, size_t bytes, int target) {
        while (Bin.size() % 4) Bin.push_back('\0');
        Json view = {{"buffer", 0}, {"byteOffset", Bin.size()}, {"byteLength", bytes}};
        if (target) view["target"] = target;
        Bin.append(static_cast<const char*>(data), bytes);
        _views.push_back(view);
        return static_cast<int>(_views.size() - 1);
    }

    int Floats(const std::vector<float>& values, const char* type, bool bounds = false) {
        const int n = std::string(type) == "MAT4" ? 16 : type[3] - '0';
        Json accessor = {
            {"bufferView", View(values.data(), values.size() * 4, std::string(type) == "MAT4" ? 0 : 34962)},
            {"componentType", 5126},
            {"count", values.size() / static_cast<size_t>(n)},
            {"type", type}};
        if (bounds) {
            std::vector<float> low(static_cast<size_t>(n), 1e9f), high(static_cast<size_t>(n), -1e9f);
            for (size_t i = 0; i < values.size(); ++i) {
                low[i % n] = std::min(low[i % n], values[i]);
                high[i % n] = std::max(high[i % n], values[i]);
            }
            accessor["min"] = low;
            accessor["max"] = high;
        }
        _accessors.push_back(accessor);
        return static_cast<int>(_accessors.size() - 1);
    }

    int Bytes(const std::vector<std::array<uint8_t, 4>>& values) {
        _accessors.push_back({{"bufferView", View(values.data(), values.size() * 4, 34962)},
                              {"componentType", 5121},
                              {"count", values.size()},
                              {"type", "VEC4"}});
        return static_cast<int>(_accessors.size() - 1);
    }

    int Indices(const std::vector<uint32_t>& values) {
        _accessors.push_back({{"bufferView", View(values.data(), values.size() * 4, 34963)},
                              {"componentType", 5125},
                              {"count", values.size()},
                              {"type", "SCALAR"}});
        return static_cast<int>(_accessors.size() - 1);
    }

    Json _nodes = Json::array(), _meshes = Json::array(), _materials = Json::array(), _skins = Json::array();
    Json _views = Json::array(), _accessors = Json::array(), _images = Json::array(), _textures = Json::array();
};

}  // namespace bly::test
