/*
 * Turns glTF documents into models: a node tree, meshes, materials, textures and skins, with
 * positions and colours converted to the engine's conventions. `Load` reads the JSON, hands it to
 * `FromGltf` and then uploads the geometry, while `FromGltf` alone leaves it without that upload.
 * TinyGLTF does the parsing and comes back through the callbacks here for files and pictures; a
 * `Builder` then walks the parsed document once and fills the model. The builder's tables
 * translate the file's numbering into the model's, so its steps depend on one another's order.
 * Data that cannot be used mostly ends in an `AssetError` that begins with the file's path.
 */
#include "platform/render/Model.h"

#include <map>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/render/GltfSpace.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Texture.h"

// The one definition of the glTF reader. Images go through our own decoder, files through the assets (so that an
// overlay folder can stand in for a built model).
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

namespace bly {
namespace {

// The sRGB curve, straight near black and a power above it. Input is clamped first, so light
// brighter than 1 comes out as 1. Linear .5 gives about .735.
float LinearToSrgb(float c) {
    c = Clamp01(c);
    return c <= .0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - .055f;
}

// Clamping comes before the conversion, so a value out of range saturates instead of wrapping
// round. It rounds to the nearest step: .5 is 127.5 and becomes 128.
uint8_t Byte(float unit) {
    return static_cast<uint8_t>(std::lround(Clamp01(unit) * 255));
}

// Slashes are replaced because a mesh's full name joins the model's name and its own with one. The
// index is the file's, so an unnamed third mesh is "Mesh2" even when an earlier mesh is left out
// of the model.
std::string SafeName(std::string name, const char* kind, size_t index) {
    if (name.empty()) name = kind + std::to_string(index);
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

/// Reads an accessor as floats, `components` to an element, normalising integer data where the file says so.
class AccessorReader {
public:
    // Keeps a reference to the parsed document, which must outlive the reader; the file's path is
    // there to begin error messages.
    AccessorReader(const tinygltf::Model& gltf, std::string file) : _gltf(gltf), _file(std::move(file)) {}

    // Returns a tightly packed list whatever the stride in the file, so element i begins at i *
    // components. An element count of 0 gives an empty list, with `components` still set from the
    // accessor's type.
    std::vector<float> Read(int index, int& components) const {
        if (index < 0 || index >= static_cast<int>(_gltf.accessors.size())) Fail("accessor " + std::to_string(index));
        const tinygltf::Accessor& accessor = _gltf.accessors[index];
        const std::string where = "accessor " + std::to_string(index);
        if (accessor.sparse.isSparse) Fail(where + ": sparse accessors are not read");
        components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
        if (components <= 0 || size <= 0) Fail(where + ": unknown type");
        std::vector<float> out(accessor.count * static_cast<size_t>(components), 0.f);
        if (accessor.bufferView < 0) return out;  // all zeros, as the format says
        if (accessor.bufferView >= static_cast<int>(_gltf.bufferViews.size())) Fail(where + ": no such buffer view");
        const tinygltf::BufferView& view = _gltf.bufferViews[accessor.bufferView];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(_gltf.buffers.size())) Fail(where + ": no buffer");
        const std::vector<unsigned char>& data = _gltf.buffers[view.buffer].data;
        const size_t element = static_cast<size_t>(size) * static_cast<size_t>(components);
        // A stride of 0 means that elements lie end to end.
        const size_t stride = view.byteStride ? view.byteStride : element;
        const size_t start = view.byteOffset + accessor.byteOffset;
        // The last element needs its own bytes but not the rest of its stride: 3 elements of 12
        // bytes at a stride of 16 need 16 * 2 + 12 = 44 bytes. Both the buffer and the view must
        // hold them. A count of 0 skips the test, since count - 1 would wrap round.
        if (accessor.count > 0 && (start + stride * (accessor.count - 1) + element > data.size() ||
                                   accessor.byteOffset + stride * (accessor.count - 1) + element > view.byteLength))
            Fail(where + ": runs past the end of its buffer");
        for (size_t i = 0; i < accessor.count; ++i) {
            const unsigned char* at = data.data() + start + i * stride;
            for (int c = 0; c < components; ++c) {
                out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] =
                    Decode(at + static_cast<size_t>(c) * static_cast<size_t>(size), accessor.componentType,
                           accessor.normalized);
            }
        }
        return out;
    }

    // Marked as not returning, so callers can use it as a guard and carry on below as if the check
    // had passed.
    [[noreturn]] void Fail(const std::string& what) const { throw AssetError(_file + ": " + what); }

private:
    static float Decode(const unsigned char* at, int type, bool normalized) {
        // The argument only picks the type. The bytes are copied out rather than read through a
        // cast pointer, as nothing here ensures that they are aligned for that type.
        const auto as = [at]<class T>(T) {
            T value;
            std::memcpy(&value, at, sizeof value);
            return value;
        };
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                return as(float{});
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return normalized ? as(uint8_t{}) / 255.f : as(uint8_t{});
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return normalized ? as(uint16_t{}) / 65535.f : as(uint16_t{});
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                // Signed types have one more step below zero than above: -128 / 127 is about
                // -1.008, so the result is held at -1.
                return normalized ? std::max(as(int8_t{}) / 127.f, -1.f) : as(int8_t{});
            case TINYGLTF_COMPONENT_TYPE_SHORT:
                return normalized ? std::max(as(int16_t{}) / 32767.f, -1.f) : as(int16_t{});
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                return static_cast<float>(as(uint32_t{}));
            default:
                return 0;
        }
    }

    const tinygltf::Model& _gltf;
    std::string _file;
};

// File access through the assets.
bool AssetExists(const std::string& path, void*) {
    return Shared<AssetFolder>().Exists(path);
}
// TinyGLTF asks for a path to be expanded before it is read. Asset paths go back unchanged, so
// nothing in them is taken for a home folder or an environment variable.
std::string KeepPath(const std::string& path, void*) {
    return path;
}
// A missing file is reported through the return value and the error text, not thrown; `FromGltf`
// turns the failed parse into an exception once the reader has returned.
bool ReadAssetFile(std::vector<unsigned char>* out, std::string* error, const std::string& path, void*) {
    const std::optional<std::string> bytes = Shared<AssetFolder>().Read(path);
    if (!bytes) {
        if (error) *error += path + ": missing\n";
        return false;
    }
    out->assign(bytes->begin(), bytes->end());
    return true;
}
// Fills the reader's slot for writing with a plain failure, as models only pass inwards here.
bool RefuseWrite(std::string* error, const std::string&, const std::vector<unsigned char>&, void*) {
    if (error) *error += "models are not written here\n";
    return false;
}
// The size that the reader asks for and its warning text are ignored. The result is described as
// four channels of 8 bits, which is the layout that `TextureFor` checks before it makes a texture.
bool DecodeImage(tinygltf::Image* image, const int index, std::string* error, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    std::string why;
    std::optional<Image> decoded =
        Image::Decode(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)), &why);
    if (!decoded) {
        if (error) *error += "image " + std::to_string(index) + ": " + why + "\n";
        return false;
    }
    image->width = decoded->Width();
    image->height = decoded->Height();
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(decoded->Pixels());
    return true;
}

/// Turns one parsed file into a `Model`.
class Builder {
public:
    Builder(const tinygltf::Model& gltf, Model& model, const std::string& file)
        : _gltf(gltf), _model(model), _file(file), _read(gltf, file) {}

    void Build() {
        FindStandIns();
        BuildNodes();
        BuildMeshes();
        BuildSkins();
    }

private:
    /// A mesh's extras may name another mesh of the file as its plainer copy for afar, with how far, in metres, that
    /// strays from it: {"far": {"mesh": 3, "error": 0.16}}. Such a copy is no mesh of the model's own.
    void FindStandIns() {
        const size_t count = _gltf.meshes.size();
        _standInOf.assign(count, -1);
        _standInError.assign(count, 0.f);
        std::vector<bool> isStandIn(count, false);
        for (size_t m = 0; m < count; ++m) {
            const tinygltf::Value& extras = _gltf.meshes[m].extras;
            if (!extras.Has("far")) continue;
            const std::string where = "mesh " + std::to_string(m) + ": extras.far";
            const tinygltf::Value& far = extras.Get("far");
            if (!far.IsObject() || !far.Get("mesh").IsInt() || !far.Get("error").IsNumber())
                _read.Fail(where + ": expected {\"mesh\": index, \"error\": metres}");
            const int index = far.Get("mesh").GetNumberAsInt();
            const double error = far.Get("error").GetNumberAsDouble();
            if (index < 0 || index >= static_cast<int>(count) || index == static_cast<int>(m) ||
                _gltf.meshes[static_cast<size_t>(index)].extras.Has("far"))
                _read.Fail(where + ": no mesh " + std::to_string(index) + " to stand in for it");
            // Written as a negation so that a value that is not a number would be refused too.
            if (!(error > 0)) _read.Fail(where + ": the error must be above 0");
            _standInOf[m] = index;
            _standInError[m] = static_cast<float>(error);
            isStandIn[static_cast<size_t>(index)] = true;
        }
        _meshIndex.assign(count, -1);
        int next = 0;
        for (size_t m = 0; m < count; ++m)
            if (!isStandIn[m]) _meshIndex[m] = next++;
    }

    // Takes the default scene, or the first if the default is unset or out of range. A file
    // without scenes starts from the nodes that no other node lists as a child. Nodes not reached
    // from the roots stay at -1 in `_nodeIndex` and are left out of the model.
    void BuildNodes() {
        std::vector<int> roots;
        if (!_gltf.scenes.empty()) {
            const int scene = _gltf.defaultScene >= 0 && _gltf.defaultScene < static_cast<int>(_gltf.scenes.size())
                                  ? _gltf.defaultScene
                                  : 0;
            roots = _gltf.scenes[scene].nodes;
        } else {
            std::vector<bool> isChild(_gltf.nodes.size(), false);
            for (const tinygltf::Node& node : _gltf.nodes)
                for (int child : node.children)
                    if (child >= 0 && child < static_cast<int>(isChild.size())) isChild[child] = true;
            for (size_t i = 0; i < isChild.size(); ++i)
                if (!isChild[i]) roots.push_back(static_cast<int>(i));
        }
        _nodeIndex.assign(_gltf.nodes.size(), -1);
        for (int root : roots) _model.Roots.push_back(AddNode(root, -1, 0));
    }

    // Adds a node and then everything under it, and returns its index in the model. A parent is
    // stored before its children, so its index is always the lower one.
    int AddNode(int source, int parent, int depth) {
        if (source < 0 || source >= static_cast<int>(_gltf.nodes.size()))
            _read.Fail("no node " + std::to_string(source));
        // The index is recorded before the children are visited, so a node reached twice is caught
        // here, whether two parents share it or it lies below itself. The depth limit bounds the
        // recursion.
        if (_nodeIndex[source] >= 0 || depth > 256) _read.Fail("node " + std::to_string(source) + " has two parents");
        const tinygltf::Node& from = _gltf.nodes[source];
        const int index = static_cast<int>(_model.Nodes.size());
        _nodeIndex[source] = index;
        Model::Node node;
        node.Name = SafeName(from.name, "Node", static_cast<size_t>(source));
        node.Parent = parent;
        // A node's placement comes either as one matrix or as separate parts. The matrix is
        // converted to our space first and then split, and the skew and perspective that come out
        // of the split are dropped.
        if (from.matrix.size() == 16) {
            Mat4 m;
            for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(from.matrix[i]);
            Vec3 skew;
            Vec4 perspective;
            glm::decompose(gltf::ToOurSpace(m), node.Scale, node.Rotation, node.Position, skew, perspective);
        } else {
            if (from.translation.size() == 3)
                node.Position = gltf::ToOurSpace(Vec3{from.translation[0], from.translation[1], from.translation[2]});
            if (from.rotation.size() == 4)
                node.Rotation =
                    gltf::ToOurSpace(static_cast<float>(from.rotation[0]), static_cast<float>(from.rotation[1]),
                                     static_cast<float>(from.rotation[2]), static_cast<float>(from.rotation[3]));
            // Parts that the file leaves out keep the defaults of `Model::Node`. Scale is taken as
            // it stands, where position and rotation are converted.
            if (from.scale.size() == 3) node.Scale = Vec3{from.scale[0], from.scale[1], from.scale[2]};
        }
        // A negative index means none and passes this test and the next; only an index past the
        // end is an error.
        if (from.mesh >= static_cast<int>(_gltf.meshes.size()))
            _read.Fail(node.Name + ": no mesh " + std::to_string(from.mesh));
        if (from.skin >= static_cast<int>(_gltf.skins.size()))
            _read.Fail(node.Name + ": no skin " + std::to_string(from.skin));
        if (from.mesh >= 0 && _meshIndex[static_cast<size_t>(from.mesh)] < 0)
            _read.Fail(node.Name + ": mesh " + std::to_string(from.mesh) + " is another's copy for afar");
        node.MeshIndex = from.mesh >= 0 ? _meshIndex[static_cast<size_t>(from.mesh)] : -1;
        // Skins keep the file's numbering, unlike meshes, because `BuildSkins` adds one to the
        // model for each in the file.
        node.SkinIndex = from.skin;
        _model.Nodes.push_back(node);
        for (int child : from.children) {
            // The child is added before the parent is looked up again. The recursion appends to
            // `Nodes`, which may move the whole list, so a reference to the parent taken
            // beforehand could dangle.
            const int added = AddNode(child, index, depth + 1);
            _model.Nodes[index].Children.push_back(added);
        }
        return index;
    }

    void BuildMeshes() {
        for (size_t m = 0; m < _gltf.meshes.size(); ++m) {
            if (_meshIndex[m] < 0) continue;
            const tinygltf::Mesh& from = _gltf.meshes[m];
            auto mesh = std::make_shared<Mesh>();
            mesh->Name = _model.Name + "/" + SafeName(from.name, "Mesh", m);
            Model::MeshEntry entry;
            // The offsets in this table count within one mesh's vertices, so they mean nothing for
            // the next mesh.
            _sharedVertices.clear();
            std::vector<int> materials;  // the file's, of each submesh
            for (const tinygltf::Primitive& primitive : from.primitives) {
                if (primitive.mode != TINYGLTF_MODE_TRIANGLES) {
                    Log::Debug("{}: {}: a primitive of mode {} is skipped; only triangles are drawn", _file, mesh->Name,
                               primitive.mode);
                    continue;
                }
                AddPrimitive(*mesh, primitive);
                // A material is added exactly when a submesh is, and a skipped primitive adds
                // neither, so slot i goes with submesh i.
                entry.Materials.push_back(MaterialFor(primitive.material));
                materials.push_back(primitive.material);
            }
            // Comes after the mesh's own primitives, so that their vertex sets can be found again
            // and their index count is final.
            if (_standInOf[m] >= 0)
                AddStandIn(*mesh, materials, _gltf.meshes[static_cast<size_t>(_standInOf[m])], _standInError[m]);
            mesh->KeepAfterUpload = false;
            mesh->Changed();
            entry.Geometry = std::move(mesh);
            _model.Meshes.push_back(std::move(entry));
        }
    }

    /// The copy for afar takes each primitive's triangles into the submesh of the same material; where its attributes
    /// are the mesh's own (as the content tool writes it), it adds no vertices.
    void AddStandIn(Mesh& mesh, const std::vector<int>& materials, const tinygltf::Mesh& from, float error) {
        StandIn far;
        far.Error = error;
        far.Submeshes.assign(materials.size(), {});
        const size_t ownSubmeshes = mesh.Submeshes.size(), ownIndices = mesh.Indices.size();
        std::vector<std::vector<uint32_t>> bySubmesh(materials.size());
        for (const tinygltf::Primitive& primitive : from.primitives) {
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES) continue;
            const auto slot = std::find(materials.begin(), materials.end(), primitive.material);
            if (slot == materials.end())
                _read.Fail(mesh.Name + ": its copy for afar has a material " + std::to_string(primitive.material) +
                           " that it has not");
            AddPrimitive(mesh, primitive);
            std::vector<uint32_t>& into = bySubmesh[static_cast<size_t>(slot - materials.begin())];
            into.insert(into.end(), mesh.Indices.begin() + static_cast<std::ptrdiff_t>(ownIndices), mesh.Indices.end());
            mesh.Indices.resize(ownIndices);
            mesh.Submeshes.resize(ownSubmeshes);
        }
        // Lays the groups end to end in submesh order, with an empty range where a group got
        // nothing: groups of 60, 0 and 30 indices begin at 0, 60 and 60.
        for (size_t s = 0; s < bySubmesh.size(); ++s) {
            far.Submeshes[s] = {static_cast<uint32_t>(far.Indices.size()), static_cast<uint32_t>(bySubmesh[s].size())};
            far.Indices.insert(far.Indices.end(), bySubmesh[s].begin(), bySubmesh[s].end());
        }
        mesh.Far = std::move(far);
    }

    // An absent attribute gives an empty list and 0 components. `AddPrimitive` accepts that for
    // the optional ones and refuses it for POSITION.
    std::vector<float> Attribute(const tinygltf::Primitive& primitive, const char* name, int& components) const {
        const auto found = primitive.attributes.find(name);
        if (found == primitive.attributes.end()) {
            components = 0;
            return {};
        }
        return _read.Read(found->second, components);
    }

    void AddPrimitive(Mesh& mesh, const tinygltf::Primitive& primitive) {
        // A mesh's primitives (one a material) usually index one set of vertices: that set is read once, and the
        // later primitives index the copy already made.
        const auto [shared, isNew] =
            _sharedVertices.try_emplace(primitive.attributes, static_cast<uint32_t>(mesh.Vertices.size()), 0);
        // The key is the whole set of attribute names and accessors, so primitives that differ in
        // a single accessor get vertices of their own. The length goes in as 0 and is filled in
        // once the vertices have been added.
        if (!isNew) {
            AddIndices(mesh, primitive, shared->second.first, shared->second.second);
            return;
        }
        int n = 0;
        const std::vector<float> positions = Attribute(primitive, "POSITION", n);
        if (n != 3) _read.Fail(mesh.Name + ": a primitive without POSITION");
        const size_t count = positions.size() / 3;
        int normalN = 0, uvN = 0, colorN = 0, jointN = 0, weightN = 0;
        const std::vector<float> normals = Attribute(primitive, "NORMAL", normalN);
        const std::vector<float> uvs = Attribute(primitive, "TEXCOORD_0", uvN);
        const std::vector<float> colors = Attribute(primitive, "COLOR_0", colorN);
        const std::vector<float> joints = Attribute(primitive, "JOINTS_0", jointN);
        const std::vector<float> weights = Attribute(primitive, "WEIGHTS_0", weightN);
        // An attribute is either absent or has an element for each position. The loop below
        // indexes the lists without further checks, so it relies on this.
        const auto fits = [&](const std::vector<float>& list, int components, int wanted) {
            return list.empty() || (components >= wanted && list.size() / static_cast<size_t>(components) == count);
        };
        if (!fits(normals, normalN, 3) || !fits(uvs, uvN, 2) || !fits(colors, colorN, 3) || !fits(joints, jointN, 4) ||
            !fits(weights, weightN, 4))
            _read.Fail(mesh.Name + ": attributes of different lengths");

        const auto first = static_cast<uint32_t>(mesh.Vertices.size());
        mesh.Vertices.reserve(first + count);
        for (size_t i = 0; i < count; ++i) {
            Vertex v;
            v.Position = gltf::ToOurSpace(Vec3{positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]});
            if (!normals.empty())
                v.Normal = gltf::ToOurSpace(Vec3{normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]});
            // glTF counts v from the top of the picture; our textures count it from the bottom.
            if (!uvs.empty()) v.Uv = {uvs[i * 2], 1 - uvs[i * 2 + 1]};
            if (!colors.empty()) {
                // The file's colours are linear light; vertices carry sRGB, as the artists' palette does.
                const float* c = &colors[i * static_cast<size_t>(colorN)];
                // Colour goes through the curve but alpha does not, as it is not an amount of
                // light; without a fourth channel it is 255. A linear .5 is stored as 188.
                v.Color = {Byte(LinearToSrgb(c[0])), Byte(LinearToSrgb(c[1])), Byte(LinearToSrgb(c[2])),
                           Byte(colorN == 4 ? c[3] : 1.f)};
            }
            if (!joints.empty() && !weights.empty()) {
                float sum = 0;
                // Negative weights count as 0, both here and below. The sum then scales the four
                // to total 1.
                for (int k = 0; k < 4; ++k) sum += std::max(weights[i * 4 + static_cast<size_t>(k)], 0.f);
                int given = 0;
                for (int k = 0; k < 4; ++k) {
                    const float joint = joints[i * 4 + static_cast<size_t>(k)];
                    // Tested before it is narrowed to a byte, and whatever its weight, so an
                    // unused slot must hold a valid joint too.
                    if (joint < 0 || joint >= SceneRenderer::MaxBones)
                        _read.Fail(mesh.Name + ": joint " + std::to_string(static_cast<int>(joint)) + " beyond " +
                                   std::to_string(SceneRenderer::MaxBones));
                    v.Joints[k] = static_cast<uint8_t>(joint);
                    // A vertex whose weights are all 0 is bound wholly to its first joint.
                    const float w = sum > 0 ? std::max(weights[i * 4 + static_cast<size_t>(k)], 0.f) / sum : k == 0;
                    v.Weights[k] = Byte(w);
                    given += v.Weights[k];
                }
                // Rounding each weight alone can miss the total by a little, and the first takes
                // up the difference. Two weights of .5 each round to 128, which makes 256, so the
                // first becomes 127.
                v.Weights[0] = static_cast<uint8_t>(std::clamp(v.Weights[0] + 255 - given, 0, 255));  // exactly 255
            }
            mesh.Vertices.push_back(v);
        }
        shared->second.second = count;
        AddIndices(mesh, primitive, first, count);
    }

    /// The primitive's triangles, over `count` vertices from `first` on.
    void AddIndices(Mesh& mesh, const tinygltf::Primitive& primitive, uint32_t first, size_t count) {
        int n = 0;
        std::vector<uint32_t> indices;
        if (primitive.indices >= 0) {
            const std::vector<float> read = _read.Read(primitive.indices, n);
            if (n != 1) _read.Fail(mesh.Name + ": indices must be scalars");
            indices.reserve(read.size());
            for (float index : read) {
                // Checked against this vertex set before the offset is added, so an index cannot
                // stray into another primitive's vertices in the same mesh.
                if (index < 0 || static_cast<size_t>(index) >= count) _read.Fail(mesh.Name + ": an index out of range");
                indices.push_back(static_cast<uint32_t>(index));
            }
        } else {
            // Without indices the vertices are taken in order, three to a triangle.
            for (size_t i = 0; i < count; ++i) indices.push_back(static_cast<uint32_t>(i));
        }
        // Drops a last triangle that is not complete: 11 indices become 9.
        indices.resize(indices.size() / 3 * 3);

        // The range is taken before the indices are appended, so it starts at the old end. The
        // indices then count from the start of the mesh: 5 in a set that begins at vertex 100 is
        // stored as 105.
        Submesh range{static_cast<uint32_t>(mesh.Indices.size()), static_cast<uint32_t>(indices.size())};
        mesh.Indices.reserve(mesh.Indices.size() + indices.size());
        for (uint32_t index : indices) mesh.Indices.push_back(first + index);
        mesh.Submeshes.push_back(range);
    }

    // Makes each of the file's materials once, on first use, so submeshes and meshes that name the
    // same one share it. Primitives with no material, or an index out of range, share one plain
    // lit material.
    std::shared_ptr<Material> MaterialFor(int index) {
        if (index < 0 || index >= static_cast<int>(_gltf.materials.size())) {
            if (!_plain) _plain = Material::Make("lit");
            return _plain;
        }
        if (_materials.size() < _gltf.materials.size()) _materials.resize(_gltf.materials.size());
        if (_materials[index]) return _materials[index];
        const tinygltf::Material& from = _gltf.materials[index];
        // An authored material of the same name wins, so a model's look can be tuned without re-exporting it.
        if (!from.name.empty() && Shared<AssetFolder>().Exists("materials/" + from.name + ".json"))
            return _materials[index] = LoadAsset<Material>(from.name);

        // The file's factors are linear light, while `Color` is given sRGB here, as with the
        // vertices; alpha is passed on unchanged.
        const std::vector<double>& factor = from.pbrMetallicRoughness.baseColorFactor;
        Color color = Color::White;
        if (factor.size() == 4)
            color = {LinearToSrgb(static_cast<float>(factor[0])), LinearToSrgb(static_cast<float>(factor[1])),
                     LinearToSrgb(static_cast<float>(factor[2])), static_cast<float>(factor[3])};
        auto material = Material::Make("lit", color);
        material->Name = from.name.empty() ? _model.Name + "/Material" + std::to_string(index) : from.name;
        if (from.alphaMode == "BLEND") {
            material->Blend = BlendMode::Transparent;
            // A see-through surface that wrote depth would hide whatever is drawn behind it later.
            material->DepthWrite = false;
        } else if (from.alphaMode == "MASK") {
            material->Blend = BlendMode::Cutout;
            material->SetFloat("_Cutoff", static_cast<float>(from.alphaCutoff));
        }
        if (from.doubleSided) material->Cull = CullMode::None;
        if (from.emissiveFactor.size() == 3 &&
            (from.emissiveFactor[0] > 0 || from.emissiveFactor[1] > 0 || from.emissiveFactor[2] > 0))
            material->SetColor("_EmissionColor", {LinearToSrgb(static_cast<float>(from.emissiveFactor[0])),
                                                  LinearToSrgb(static_cast<float>(from.emissiveFactor[1])),
                                                  LinearToSrgb(static_cast<float>(from.emissiveFactor[2])), 1});
        // A texture in the file itself wins over one named in the extras.
        if (const int texture = from.pbrMetallicRoughness.baseColorTexture.index; texture >= 0) {
            material->SetTexture("_BaseTex", TextureFor(texture));
        } else if (from.extras.Has("texture") && from.extras.Get("texture").IsString()) {
            // The content writer names a small tiling texture of the assets (asphalt, paving, grass...) instead of
            // embedding one in every model.
            const std::string name = from.extras.Get("texture").Get<std::string>();
            // A named texture that cannot be loaded is logged and the material goes without it, so
            // the model still loads. A broken texture in the file itself, by contrast, fails the
            // whole model.
            try {
                material->SetTexture("_BaseTex", LoadAsset<Texture>(name));
            } catch (const AssetError& error) {
                Log::Error("{}: material {}: {}", _model.Name, material->Name, error.what());
            }
        }
        return _materials[index] = material;
    }

    // Kept by image rather than by texture, so two textures of the file that use one image share
    // the result. The caller has already ruled out a negative index.
    std::shared_ptr<Texture> TextureFor(int index) {
        if (index >= static_cast<int>(_gltf.textures.size())) _read.Fail("no texture " + std::to_string(index));
        const int source = _gltf.textures[index].source;
        if (source < 0 || source >= static_cast<int>(_gltf.images.size()))
            _read.Fail("texture " + std::to_string(index) + " has no image");
        if (_textures.size() < _gltf.images.size()) _textures.resize(_gltf.images.size());
        if (_textures[source]) return _textures[source];
        const tinygltf::Image& from = _gltf.images[source];
        // The pixels are put straight into the image below, so their number must match its size
        // exactly.
        if (from.width <= 0 || from.height <= 0 || from.component != 4 ||
            from.image.size() != static_cast<size_t>(from.width) * static_cast<size_t>(from.height) * 4)
            _read.Fail("image " + std::to_string(source) + " did not decode");
        Image image(from.width, from.height);
        image.Pixels() = from.image;
        return _textures[source] = Texture::FromImage(std::move(image));
    }

    void BuildSkins() {
        for (size_t s = 0; s < _gltf.skins.size(); ++s) {
            const tinygltf::Skin& from = _gltf.skins[s];
            if (from.joints.size() > static_cast<size_t>(SceneRenderer::MaxBones))
                _read.Fail("skin " + std::to_string(s) + " has " + std::to_string(from.joints.size()) +
                           " joints; at most " + std::to_string(SceneRenderer::MaxBones) + " are drawn");
            Model::Skin skin;
            for (int joint : from.joints) {
                // A joint must be a node that `BuildNodes` reached; one outside the chosen scene
                // has no counterpart in the model.
                if (joint < 0 || joint >= static_cast<int>(_nodeIndex.size()) || _nodeIndex[joint] < 0)
                    _read.Fail("skin " + std::to_string(s) + ": joint " + std::to_string(joint) +
                               " is not in the scene");
                // The file's order is kept, because a vertex's joint number is a place in this
                // list and in the inverse binds.
                skin.Joints.push_back(_nodeIndex[joint]);
            }
            // Identity matrices stand where the file gives none.
            std::vector<Mat4> inverseBinds(from.joints.size(), Mat4(1));
            if (from.inverseBindMatrices >= 0) {
                int n = 0;
                const std::vector<float> values = _read.Read(from.inverseBindMatrices, n);
                // More matrices than joints are accepted and the extra ones ignored.
                if (n != 16 || values.size() / 16 < from.joints.size())
                    _read.Fail("skin " + std::to_string(s) + ": too few inverse bind matrices");
                for (size_t j = 0; j < from.joints.size(); ++j) {
                    Mat4 m;
                    // Both glTF and glm store matrices column by column, so the 16 floats can be
                    // copied as they are.
                    std::memcpy(glm::value_ptr(m), &values[j * 16], sizeof(float) * 16);
                    inverseBinds[j] = gltf::ToOurSpace(m);
                }
            }
            // The skin's bind pose goes with every mesh that it moves.
            for (const Model::Node& node : _model.Nodes)
                if (node.SkinIndex == static_cast<int>(s) && node.MeshIndex >= 0)
                    _model.Meshes[static_cast<size_t>(node.MeshIndex)].Geometry->InverseBindMatrices = inverseBinds;
            // Added even if no node uses it, so that the skin indices on the nodes stay right.
            _model.Skins.push_back(std::move(skin));
        }
    }

    const tinygltf::Model& _gltf;
    Model& _model;
    std::string _file;
    AccessorReader _read;
    // Holds -1 for a node that the scene does not reach.
    std::vector<int> _nodeIndex;  ///< From the file's node to ours.
    std::vector<int> _meshIndex;  ///< From the file's mesh to ours; -1 for a copy for afar.
    std::vector<int> _standInOf;  ///< Each of the file's meshes' copy for afar, or -1.
    std::vector<float> _standInError;
    /// The current mesh's vertex sets by their accessors: where each begins in the mesh, and its length.
    std::map<std::map<std::string, int>, std::pair<uint32_t, size_t>> _sharedVertices;
    // By the file's material index, empty until first used.
    std::vector<std::shared_ptr<Material>> _materials;
    // By the file's image index, empty until first used.
    std::vector<std::shared_ptr<Texture>> _textures;
    std::shared_ptr<Material> _plain;
};

}  // namespace

std::shared_ptr<Model> Model::Load(const std::string& name) {
    const std::string file = "models/" + name + ".gltf";
    const std::string json = ReadAsset(file);
    // The folder is where the document's relative paths start: "town/bus" is read from
    // "models/town/bus.gltf", and its buffers are looked for in "models/town". There is always a
    // slash to find, from the "models/" in front.
    const size_t slash = file.rfind('/');
    std::shared_ptr<Model> model = FromGltf(name, json, file.substr(0, slash));
    // The driver's packed copy is the only one: the town's models are loaded together, and holding each twice would
    // cost tens of megabytes.
    for (const MeshEntry& entry : model->Meshes) entry.Geometry->Upload();
    return model;
}

std::shared_ptr<Model> Model::FromGltf(const std::string& name, const std::string& json, const std::string& folder) {
    const std::string file = "models/" + name + ".gltf";
    tinygltf::TinyGLTF reader;
    // The callbacks must be in place before parsing, which is when buffers and pictures are
    // fetched.
    reader.SetFsCallbacks({&AssetExists, &KeepPath, &ReadAssetFile, &RefuseWrite, nullptr});
    reader.SetImageLoader(&DecodeImage, nullptr);
    tinygltf::Model gltf;
    std::string error, warning;
    const bool parsed = reader.LoadASCIIFromString(&gltf, &error, &warning, json.data(),
                                                   static_cast<unsigned int>(json.size()), folder);
    // Trailing newlines are cut from the reader's text, since the callbacks end their messages
    // with one and the exception should be a single tidy message.
    if (!parsed) {
        while (!error.empty() && error.back() == '\n') error.pop_back();
        throw AssetError(file + ": " + (error.empty() ? "not a glTF document" : error));
    }
    if (!warning.empty()) Log::Debug("{}: {}", file, warning);
    auto model = std::make_shared<Model>();
    model->Name = name;
    // The builder holds references to the parsed document and the model, so it is used up within
    // this statement, while both are alive.
    Builder(gltf, *model, file).Build();
    return model;
}

// Takes the mesh's name without the model's, in the form that `SafeName` gives it: a mesh called
// "Door/Left" in the file is found as "Door_Left". The first match wins, and null means none. The
// pointer is into `Meshes`, so it lasts only while that list is unchanged.
const Model::MeshEntry* Model::FindMesh(std::string_view name) const {
    const std::string full = Name + "/" + std::string(name);
    for (const MeshEntry& entry : Meshes)
        if (entry.Geometry->Name == full) return &entry;
    return nullptr;
}

// Counts each mesh once, however many nodes show it, so this is the size of the model's geometry
// and not of what is drawn.
int64_t Model::TriangleCount() const {
    int64_t sum = 0;
    for (const MeshEntry& entry : Meshes) sum += static_cast<int64_t>(entry.Geometry->TriangleCount());
    return sum;
}

}  // namespace bly
