#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/scene/SceneObject.h"

namespace bly {

/// The asset "templates/<name>.json": objects that can be read and instantiated, and whose hooks never run.
/// docs/scene-format.md describes the file.
class Template {
public:
    static std::shared_ptr<Template> Load(const std::string& name);
    /// From a document that is not a file of its own; `file` is what errors call it.
    static std::shared_ptr<Template> FromJson(const Json& document, const std::string& file);

    SceneObject& Root() const { return *_root; }

    /// Takes its objects out of the scene.
    ~Template();

private:
    friend class SceneReader;

    Ref<SceneObject> _root;
    std::map<std::string, std::vector<std::string>> _exposed;  ///< Short names for the keys of an includer's "set".
};

/// The root of the template of that name. Throws `AssetError`.
inline SceneObject& LoadTemplate(const std::string& name) {
    return LoadAsset<Template>(name)->Root();
}

}  // namespace bly
