#pragma once

#include <memory>
#include <vector>

#include "platform/render/Renderable.h"

namespace bly {

class Material;
class Mesh;

/// Draws a mesh where its object is, one material slot a submesh (the last material serves any further submeshes).
///     {"type": "MeshRenderer", "Mesh": "ambulance/Body", "Materials": ["paint", "glass"], "CastShadows": true}
class MeshRenderer : public Renderable {
public:
    static void Describe(Schema& s);

    std::shared_ptr<Mesh> Geometry;
    /// Shared with every renderer that names the same material.
    std::vector<std::shared_ptr<Material>> Materials;

    /// This renderer's own copy of a slot's material, made on first asking, so a change shows here alone.
    Material* OwnMaterial(size_t slot = 0);
    Material* SharedMaterial(size_t slot = 0) const;

    void Gather(std::vector<DrawItem>& items, uint32_t owner, const GatherContext& context) override;

protected:
    /// Adds one item a submesh with the given world matrix and bones.
    void AddItems(std::vector<DrawItem>& items, uint32_t owner, const Mat4& world, const Mat4* bones, int boneCount);
};

/// A mesh bent by a skeleton: each of `Bones`, in the order of the mesh's joint indices, is a scene object whose world
/// matrix moves the vertices bound to it. Animation moves the bones; this only reads them.
class SkinnedMeshRenderer final : public MeshRenderer {
public:
    static void Describe(Schema& s);

    std::vector<Ref<SceneObject>> Bones;

    void Gather(std::vector<DrawItem>& items, uint32_t owner, const GatherContext& context) override;

private:
    std::vector<Mat4> _skin;  ///< Each bone's world matrix times its inverse bind, as last gathered.
};

}  // namespace bly
