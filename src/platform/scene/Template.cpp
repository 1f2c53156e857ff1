#include "platform/scene/Template.h"

#include <nlohmann/json.hpp>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneReader.h"

namespace bly {

std::shared_ptr<Template> Template::Load(const std::string& name) {
    const std::string file = "templates/" + name + ".json";
    return FromJson(ReadJsonAsset(file), file);
}

std::shared_ptr<Template> Template::FromJson(const Json& document, const std::string& file) {
    return SceneReader::ReadTemplate(document, file);
}

Template::~Template() {
    // No hook of a template runs, so its objects can go at any moment.
    if (SceneObject* root = _root.Get())
        if (Scene* scene = SharedStore::Find<Scene>()) scene->DestroyNow(*root);
}

}  // namespace bly
