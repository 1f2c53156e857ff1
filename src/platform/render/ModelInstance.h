#pragma once

#include <memory>

#include "platform/scene/Component.h"

namespace bly {

class Model;

/// Puts a model in the scene: when its object is created, each node of the model becomes a child object of the same
/// name and pose, with a `MeshRenderer` (or a `SkinnedMeshRenderer` moved by the joint objects) where the node has a
/// mesh. So `Find("Body/DoorLeft")` reaches a part, and animation can move it.
///     {"type": "ModelInstance", "Model": "vehicles/arctic", "CastShadows": true}
/// A copy of an object whose model is already built keeps the copied parts and builds nothing more.
class ModelInstance final : public Component {
public:
    static void Describe(Schema& s);

    std::shared_ptr<Model> Source;
    bool CastShadows = true;
    bool ReceiveShadows = true;

private:
    void OnCreate() override;
};

}  // namespace bly
