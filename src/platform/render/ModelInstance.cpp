/*
 * Builds a model's node tree as scene objects in two passes over the same node list. `objects`
 * maps each node's index to the object made for it, and the second pass uses those indices to find
 * mesh owners and bones. The shadow flags are copied to the renderers once, at creation, so
 * changing them here afterwards leaves built parts as they were.
 */
#include "platform/render/ModelInstance.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"

namespace bly {

void ModelInstance::Describe(Schema& s) {
    s.Field("Model", &ModelInstance::Source)
        .Field("CastShadows", &ModelInstance::CastShadows)
        .Field("ReceiveShadows", &ModelInstance::ReceiveShadows);
}

void ModelInstance::OnCreate() {
    if (!Source || Source->Roots.empty()) return;
    SceneObject& root = Object();
    const Model& model = *Source;
    // The first root's name stands for the whole tree: if it is found, the parts exist, and
    // building again would double them.
    if (root.Find(model.Nodes[static_cast<size_t>(model.Roots[0])].Name)) return;  // copied with its parts

    // The objects first, parents before children as the model lists them, then the renderers, which need the bones.
    std::vector<Ref<SceneObject>> objects(model.Nodes.size());
    for (size_t i = 0; i < model.Nodes.size(); ++i) {
        const Model::Node& node = model.Nodes[i];
        SceneObject* parent = node.Parent >= 0 ? objects[static_cast<size_t>(node.Parent)].Get() : &root;
        if (!parent) continue;
        SceneObject& object = CreateObject(node.Name, parent);
        object.Layer = root.Layer;
        object.SetLocalPose(node.Position, node.Rotation);
        object.SetLocalScale(node.Scale);
        objects[i] = &object;
    }
    for (size_t i = 0; i < model.Nodes.size(); ++i) {
        const Model::Node& node = model.Nodes[i];
        SceneObject* object = objects[i].Get();
        if (!object || node.MeshIndex < 0) continue;
        const Model::MeshEntry& entry = model.Meshes[static_cast<size_t>(node.MeshIndex)];
        MeshRenderer* renderer;
        // Skinning needs both a skin on the node and a skinned mesh; with only one of them the
        // node gets a plain renderer.
        if (node.SkinIndex >= 0 && entry.Geometry->IsSkinned()) {
            auto& skinned = object->Add<SkinnedMeshRenderer>();
            // Bones keep the skin's order because vertices index into it: with joints {4, 7}, a
            // vertex's joint 1 follows node 7's object.
            for (int joint : model.Skins[static_cast<size_t>(node.SkinIndex)].Joints)
                skinned.Bones.push_back(objects[static_cast<size_t>(joint)]);
            renderer = &skinned;
        } else {
            renderer = &object->Add<MeshRenderer>();
        }
        renderer->Geometry = entry.Geometry;
        renderer->Materials = entry.Materials;
        renderer->CastShadows = CastShadows;
        renderer->ReceiveShadows = ReceiveShadows;
    }
}

}  // namespace bly
