// --check-assets: every template and scene reads without a fault.

#include "platform/scene/Scene.h"
#include "platform/scene/SceneReader.h"
#include "platform/scene/Template.h"
#include "playtest/AssetCheck.h"
#include "playtest/Features.h"

namespace bly {

void CheckScenes(AssetCheck& check) {
    const std::vector<std::string> templates = AssetCheck::Names("templates", ".json");
    // One Try for each name, so that a fault belongs to a single template.
    for (const std::string& name : templates) check.Try([&] { LoadAsset<Template>(name); });
    const std::vector<std::string> scenes = AssetCheck::Names("scenes", ".json");
    for (const std::string& name : scenes)
        check.Try([&] {
            // Reading a scene builds live objects. Its roots are destroyed before the next scene
            // is read, so the scenes do not pile up; empty roots are skipped.
            for (const Ref<SceneObject>& root : SceneReader::ReadScene(name).Roots)
                if (root) Shared<Scene>().DestroyNow(*root);
        });
    // Counts the names found, whether or not they loaded.
    check.Counts["templates"] = static_cast<int>(templates.size());
    check.Counts["scenes"] = static_cast<int>(scenes.size());
}

}  // namespace bly
