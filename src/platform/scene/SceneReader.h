#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"
#include "platform/scene/Ref.h"

namespace bly {

class Component;
class FieldReader;
class SceneObject;
class Template;
struct Binding;

/// A scene as read, before its objects are let go.
struct SceneDocument {
    std::string Name;                     ///< As the file spells it.
    std::vector<Ref<SceneObject>> Roots;  ///< Held: no hook of theirs has run.
};

/// Builds objects from documents in the scene format (docs/scene-format.md), in two passes: first every object and
/// component, so that any reference can be resolved, then the fields. A document that fails leaves nothing behind.
class SceneReader {
public:
    /// "scenes/<lower-case name>.json". Throws `AssetError`.
    static SceneDocument ReadScene(std::string_view name);
    /// Throws `AssetError`.
    static std::shared_ptr<Template> ReadTemplate(const Json& document, const std::string& file);

    // The references of `FieldReader`. Without a reader only templates can be named.
    static SceneObject* FindObject(SceneReader* reader, const FieldReader& in, SceneObject* owner);
    static Component* FindComponent(SceneReader* reader, const FieldReader& in, SceneObject* owner,
                                    bool (*accepts)(Component*));
    static Binding FindMethod(SceneReader* reader, const FieldReader& in, SceneObject* owner);

    SceneReader(const SceneReader&) = delete;
    ~SceneReader();

private:
    /// The object a reference names before its component or method: "@template", "." for the owner, or a path.
    static SceneObject* ResolveObject(SceneReader* reader, const FieldReader& in, std::string_view object,
                                      SceneObject* owner);
    /// A component's fields, or one field that a "set" changes, to be read in the second pass.
    struct Pending {
        Component* Target;
        const Json* Value;
        const std::string* Label;
        SceneObject* Owner;  ///< Where its references start.
        std::string Field;   ///< Empty for the whole record.
    };

    SceneReader(std::string file, bool asTemplate);

    SceneObject& BuildObject(const FieldReader& in, SceneObject* parent, bool isRoot);
    void ApplyObjectKey(SceneObject& object, std::string_view key, const FieldReader& value);
    void AddComponents(SceneObject& object, const FieldReader& list);
    void AddChildren(SceneObject& object, const FieldReader& list);
    void ApplySet(SceneObject& object, const Template* included, const FieldReader& set);
    void ApplySetKey(SceneObject& object, std::string_view key, const FieldReader& value, const std::string& label);
    /// The component, or none for a key of the object itself, that a "set" key names. Fails on anything else.
    Component* SetTarget(SceneObject& object, std::string_view key, const FieldReader& in, SceneObject** at,
                         std::string_view* field);
    void ReadExposes(Template& into, SceneObject& root, const FieldReader& exposes);
    void Finish();

    SceneObject* ResolveHere(const FieldReader& in, std::string_view text, SceneObject* owner);
    SceneObject* Named(const FieldReader& in, std::string_view name);
    const std::string& Label(const SceneObject& object, std::string_view suffix = {});

    std::string _file;
    bool _asTemplate;
    std::vector<SceneObject*> _tops;       ///< What "/Name" starts from.
    std::vector<Ref<SceneObject>> _built;  ///< Roots to take down if the document fails.
    std::map<std::string, std::vector<SceneObject*>, std::less<>> _own, _included;
    std::deque<std::string> _labels;  ///< `FieldReader` keeps views of these.
    std::vector<Pending> _pending;
    std::vector<Component*> _setTouched;  ///< Their checks run again after the second pass.
    std::shared_ptr<Template> _rootIncluded;
    const Json* _exposes = nullptr;
    bool _done = false;
};

}  // namespace bly
