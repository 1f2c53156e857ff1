#include "platform/render/MeshRenderer.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/Schema.h"

namespace bly {

void MeshRenderer::Describe(Schema& s) {
    Renderable::Describe(s);
    s.Field("Mesh", &MeshRenderer::Geometry).Field("Materials", &MeshRenderer::Materials);
}

Material* MeshRenderer::SharedMaterial(size_t slot) const {
    return slot < Materials.size() ? Materials[slot].get() : nullptr;
}

Material* MeshRenderer::OwnMaterial(size_t slot) {
    if (slot >= Materials.size() || !Materials[slot]) return nullptr;
    // A material that only this renderer holds is already its own.
    if (Materials[slot].use_count() > 1) Materials[slot] = Materials[slot]->Clone();
    return Materials[slot].get();
}

void MeshRenderer::Gather(std::vector<DrawItem>& items, uint32_t owner, const GatherContext&) {
    if (!Geometry) return;
    const Mat4 world = Object().LocalToWorld();
    _bounds = Geometry->LocalBounds().Transformed(world);
    AddItems(items, owner, world, nullptr, 0);
}

void MeshRenderer::AddItems(std::vector<DrawItem>& items, uint32_t owner, const Mat4& world, const Mat4* bones,
                            int boneCount) {
    if (Materials.empty()) return;
    const size_t submeshes = Geometry->SubmeshCount();
    for (size_t i = 0; i < submeshes; ++i) {
        DrawItem item = MakeItem(owner);
        item.Geometry = Geometry.get();
        item.Submesh = static_cast<uint32_t>(i);
        item.Surface = Materials[std::min(i, Materials.size() - 1)].get();
        item.World = world;
        item.Bones = bones;
        item.BoneCount = boneCount;
        if (item.Surface) items.push_back(item);
    }
}

void SkinnedMeshRenderer::Describe(Schema& s) {
    MeshRenderer::Describe(s);
    s.Field("Bones", &SkinnedMeshRenderer::Bones);
}

void SkinnedMeshRenderer::Gather(std::vector<DrawItem>& items, uint32_t owner, const GatherContext& context) {
    if (!Geometry) return;
    const std::vector<Mat4>& inverseBinds = Geometry->InverseBindMatrices;
    const size_t count = std::min({Bones.size(), inverseBinds.size(), static_cast<size_t>(SceneRenderer::MaxBones)});
    if (count == 0) return MeshRenderer::Gather(items, owner, context);  // nothing to bend it: draw it rigid
    _skin.resize(count);
    // Each bone carrying the whole bind-pose box: loose, but it holds the mesh in any pose near the bind pose.
    const Mat4 world = Object().LocalToWorld();
    for (size_t i = 0; i < count; ++i) {
        const SceneObject* bone = Bones[i].Get();
        // A lost bone keeps its part where the bind pose put it, relative to this object.
        const Mat4 boneWorld = bone ? bone->LocalToWorld() : world * glm::inverse(inverseBinds[i]);
        _skin[i] = boneWorld * inverseBinds[i];
        const Bounds carried = Geometry->LocalBounds().Transformed(_skin[i]);
        if (i == 0) {
            _bounds = carried;
        } else {
            _bounds.Enclose(carried);
        }
    }
    AddItems(items, owner, world, _skin.data(), static_cast<int>(count));
}

}  // namespace bly
