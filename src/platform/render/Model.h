#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bly {

class Material;
class Mesh;

/// A model from "models/<name>.gltf" (glTF 2.0, with its buffers and images beside it), in our left-handed space.
/// `ModelInstance` builds its nodes as scene objects; an artist can replace the file with one from any 3D editor.
class Model {
public:
    struct Node {
        std::string Name;
        int Parent = -1;  ///< Index into `Nodes`, -1 for a root.
        Vec3 Position;
        Quat Rotation;
        Vec3 Scale{1};
        int MeshIndex = -1;
        int SkinIndex = -1;
    };
    struct Skin {
        std::vector<int> Joints;  ///< Node indices, in the order of the mesh's `Vertex::Joints`.
    };
    struct Part {
        std::shared_ptr<Mesh> Geometry;
        std::vector<std::shared_ptr<Material>> Materials;  ///< One for each submesh.
    };

    /// Throws `AssetError`.
    static std::shared_ptr<Model> Load(const std::string& name);
    /// Reads glTF text; `folder` is where its buffers and images are, inside the assets.
    static std::shared_ptr<Model> Parse(const std::string& name, const std::string& gltf, const std::string& folder);

    std::string Name;
    std::vector<Node> Nodes;  ///< Parents come before their children.
    std::vector<Part> Parts;
    std::vector<Skin> Skins;

    std::shared_ptr<Mesh> FindMesh(const std::string& name) const;
};

}  // namespace bly
