#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Schema.h"

namespace bly {

/// On a vehicle template's root: the spawn keeps `MainObject` as the vehicle, moves `Objects` to the top of the
/// scene, and drops the root.
class ExtractChildObjects : public Component {
public:
    Ref<SceneObject> MainObject;
    std::vector<Ref<SceneObject>> Objects;

    static void Describe(Schema& s) {
        s.Field("MainObject", &ExtractChildObjects::MainObject).Field("Objects", &ExtractChildObjects::Objects);
    }
};

}  // namespace bly
