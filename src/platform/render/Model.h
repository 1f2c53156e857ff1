#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace bly {

class Material;
class Mesh;

/// A model made in a modelling tool: "models/<name>.gltf" (glTF 2.0, with its .bin and images beside it). Loading
/// turns the file's right-handed space into ours, so everything here is already left-handed: x right, y up, z forward.
/// A `ModelInstance` builds the node tree as scene objects; its meshes can also be named alone, "<model>/<mesh>".
class Model {
public:
    /// One node of the tree, in the file's order; a parent always comes before its children.
    struct Node {
        std::string Name;  ///< The file's name, or "Node<index>" where it has none; never contains '/'.
        int Parent = -1;
        std::vector<int> Children;
        Vec3 Position;
        Quat Rotation;
        Vec3 Scale{1};
        int MeshIndex = -1;  ///< Into `Meshes`.
        int SkinIndex = -1;  ///< Into `Skins`.
    };
    /// The nodes that move a skinned mesh, in the order of its vertices' joint indices.
    struct Skin {
        std::vector<int> Joints;
    };
    /// A mesh and the material of each of its submeshes.
    struct MeshEntry {
        std::shared_ptr<Mesh> Geometry;
        std::vector<std::shared_ptr<Material>> Materials;
    };

    /// Throws `AssetError` naming the file and what is wrong. With a context current, the meshes go to the driver at
    /// once and keep no vertices of their own.
    static std::shared_ptr<Model> Load(const std::string& name);
    /// The same from a document already in memory; `folder` is where its buffers and images lie in the assets. Its
    /// meshes keep their vertices until their first draw.
    static std::shared_ptr<Model> FromGltf(const std::string& name, const std::string& json, const std::string& folder);

    std::string Name;
    std::vector<Node> Nodes;
    std::vector<int> Roots;  ///< The default scene's top nodes.
    std::vector<MeshEntry> Meshes;
    std::vector<Skin> Skins;

    /// By the mesh's name in the file; null when there is none of that name.
    const MeshEntry* FindMesh(std::string_view name) const;
    int64_t TriangleCount() const;
};

}  // namespace bly
