/*
 * Builds and queries the node tree, where links are stored only downward as child indices, so
 * going up means searching the nodes' lists.
 */
#include "kit/Model.h"

namespace bly::content {

int Model::AddNode(const std::string& name, int parent, const Vec3& translation, const Quat& rotation) {
    Node node;
    node.Name = name;
    node.Translation = translation;
    node.Rotation = rotation;
    Nodes.push_back(node);
    const int index = int(Nodes.size()) - 1;
    // A parent must already be in Nodes, so trees are built from the top down.
    if (parent < 0)
        Roots.push_back(index);
    else
        Nodes[size_t(parent)].Children.push_back(index);
    return index;
}

void Model::SetMesh(int node, Mesh mesh) {
    if (mesh.Empty()) return;
    Meshes.push_back(std::move(mesh));
    Nodes[size_t(node)].Mesh = int(Meshes.size()) - 1;
}

int Model::Find(const std::string& name) const {
    for (size_t i = 0; i < Nodes.size(); ++i)
        if (Nodes[i].Name == name) return int(i);
    return -1;
}

int Model::Parent(int node) const {
    for (size_t i = 0; i < Nodes.size(); ++i)
        for (int child : Nodes[i].Children)
            if (child == node) return int(i);
    return -1;
}

Mat4 Model::WorldOf(int node) const {
    Mat4 m{1};
    // Each ancestor's matrix goes on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (int n = node; n >= 0; n = Parent(n)) {
        const Node& at = Nodes[size_t(n)];
        m = Compose(at.Translation, at.Rotation, at.Scale) * m;
    }
    return m;
}

}  // namespace bly::content
