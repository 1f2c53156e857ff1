#pragma once

// A model as the writer stores it: named materials, meshes, a hierarchy of named nodes, skins and animations.
// Everything is in game space (left-handed, x right, y up, z forward, metres).

#include <string>
#include <vector>

#include "kit/Mesh.h"

namespace bly::content {

struct Material {
    std::string Name;
    Vec4 Color{1, 1, 1, 1};  ///< Linear; alpha below 1 makes it see-through.
    float Metallic = 0;
    float Roughness = 0.7f;
    Vec3 Emissive{};      ///< Linear light that the surface gives off when lit up.
    std::string Texture;  ///< A small tiling texture under textures/, without extension; may be empty.
    bool DoubleSided = false;
};

struct Node {
    std::string Name;
    Vec3 Translation{};
    Quat Rotation{};
    Vec3 Scale{1, 1, 1};
    int Mesh = -1;
    int Skin = -1;
    std::vector<int> Children;
};

struct Skin {
    std::string Name;
    std::vector<int> Joints;        ///< Nodes.
    std::vector<Mat4> InverseBind;  ///< One a joint: model space to the joint's space at rest.
};

struct Channel {
    enum class Property { Translation, Rotation, Scale };
    int Node = 0;
    Property Path = Property::Rotation;
    std::vector<float> Times;  ///< Seconds, rising.
    std::vector<Vec4> Values;  ///< Quaternions as (x, y, z, w); vectors use x, y, z.
};

struct Animation {
    std::string Name;
    std::vector<Channel> Channels;
};

struct Model {
    std::vector<Material> Materials;
    std::vector<Mesh> Meshes;
    std::vector<Node> Nodes;
    std::vector<int> Roots;
    std::vector<Skin> Skins;
    std::vector<Animation> Animations;

    /// A node under `parent` (or a root for -1); returns its index.
    int AddNode(const std::string& name, int parent = -1, const Vec3& translation = {}, const Quat& rotation = {});
    /// Gives the node a mesh; an empty mesh is left out.
    void SetMesh(int node, Mesh mesh);
    int Find(const std::string& name) const;
    /// A node's model-space transform.
    Mat4 WorldOf(int node) const;
    int Parent(int node) const;
};

}  // namespace bly::content
