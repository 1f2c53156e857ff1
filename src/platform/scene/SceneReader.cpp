/*
 * Turns scene and template documents into live objects in two passes. BuildObject recurses through
 * the document, creating objects and components and applying the keys of the objects themselves,
 * while component fields are queued in `_pending`. Finish then reads the queue, when references
 * can reach objects that stand later in the document. The static Find functions resolve those
 * references through the reader's `_tops`, `_own` and `_included`. The Json document and the
 * labels must stay alive until Finish returns, because the queue holds pointers to both.
 */
#include "platform/scene/SceneReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldReader.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Signal.h"
#include "platform/scene/Template.h"

namespace bly {
namespace {

// These keys can also be the last part of a "set" key, as in "Body.position". "include", "set" and
// "exposes" are absent, so a "set" cannot reach them as keys of an object.
constexpr std::string_view ObjectKeys[] = {"name", "position", "rotation", "scale",     "active",
                                           "tag",  "layer",    "children", "components"};
// The highest bit of the 32-bit LayerMask; MaskOf shifts by the layer, so a larger value would
// shift past its width.
constexpr int MaxLayer = 31;

bool IsObjectKey(std::string_view key) {
    return std::find(std::begin(ObjectKeys), std::end(ObjectKeys), key) != std::end(ObjectKeys);
}

// Changes ASCII letters only, whatever the locale; the bytes of other UTF-8 characters pass
// through as they are.
std::string ToLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

/// "Horn:AudioSource[1]" is the object "Horn", the class "AudioSource" and the index 1.
struct Selector {
    // Both views point into the text given to Split, so that text must outlive the selector.
    std::string_view Object;
    std::string_view Class;
    size_t Index = 0;
};

// Without a colon the whole text is the object. After a colon a class is required, so an index
// never comes without one. "Horn:AudioSource[1]" splits at 4, then at the '[' in "AudioSource[1]",
// leaving "1]" to parse.
Selector Split(const FieldReader& in, std::string_view text) {
    Selector selector;
    const size_t colon = text.find(':');
    selector.Object = text.substr(0, colon);
    if (colon == std::string_view::npos) return selector;
    std::string_view rest = text.substr(colon + 1);
    if (const size_t open = rest.find('['); open != std::string_view::npos) {
        const std::string_view number = rest.substr(open + 1);
        size_t index = 0, digits = 0;
        while (digits < number.size() && number[digits] >= '0' && number[digits] <= '9')
            index = index * 10 + static_cast<size_t>(number[digits++] - '0');
        // The length is compared before `number[digits]` is read, which keeps the read in bounds.
        // For "1]" digits is 1 and the size 2, which passes; "[]", "[x]" and "[1]x" fail.
        if (digits == 0 || digits + 1 != number.size() || number[digits] != ']')
            in.Fail(fmt::format("\"{}\": write the class and its index as \"Class[1]\"", text));
        selector.Index = index;
        rest = rest.substr(0, open);
    }
    if (rest.empty()) in.Fail(fmt::format("\"{}\" names no class after ':'", text));
    selector.Class = rest;
    return selector;
}

// The refused characters have a meaning in references: '/' parts the steps of a path, ':' starts a
// class, '.' starts a field or method and '#' starts a lookup by name. A name holding one would be
// split in the wrong place.
std::string ReadName(const FieldReader& in) {
    const std::string& name = in.Text();
    if (name.empty() || name.find_first_of("/:.#") != std::string::npos)
        in.Fail(fmt::format("\"{}\": a name must not be empty or hold '/', ':', '.' or '#'", name));
    return name;
}

// Passes a load error on through `in`, so the message also tells where the template was named.
// There is no return after Fail: here, as in the rest of the reader, the code counts on Fail not
// returning.
std::shared_ptr<Template> LoadIncluded(const FieldReader& in, std::string_view name) {
    try {
        return LoadAsset<Template>(std::string(name));
    } catch (const AssetError& error) {
        in.Fail(error.what());
    }
}

/// The components of `object` of the class asked for, if any, that `wanted` accepts.
std::vector<Component*> Candidates(const SceneObject& object, std::string_view className,
                                   const std::function<bool(Component&)>& wanted) {
    // Keeps the order of the object's component list, which is what an index counts. `wanted`
    // filters first, so "[1]" means the second accepted component, not the second of the class.
    // The class must match exactly; a base class name finds nothing.
    std::vector<Component*> found;
    for (const auto& component : object.Components())
        if ((className.empty() || component->Type().Name() == className) && wanted(*component))
            found.push_back(component.get());
    return found;
}

std::string Described(const Selector& selector, const SceneObject& object) {
    return selector.Class.empty() ? object.Path() : fmt::format("{}:{}", object.Path(), selector.Class);
}

}  // namespace

SceneReader::SceneReader(std::string file, bool asTemplate) : _file(std::move(file)), _asTemplate(asTemplate) {}

// Runs during unwinding when a document fails before Finish has set `_done`. Destroying the roots
// takes their children along, so `_built` lists only objects made without a parent. The Refs skip
// a root that is already gone.
SceneReader::~SceneReader() {
    if (_done) return;
    Scene* scene = SharedStore::Find<Scene>();
    for (const Ref<SceneObject>& root : _built)
        if (SceneObject* object = root.Get(); object && scene) scene->DestroyNow(*object);
}

// The file is looked up in lower case: "Main" reads "scenes/main.json". The document's own "name"
// may differ from the requested one in letter case only, and its spelling is the one returned.
SceneDocument SceneReader::ReadScene(std::string_view name) {
    const std::string lower = ToLower(name);
    SceneReader reader("scenes/" + lower + ".json", false);
    const Json document = ReadJsonAsset(reader._file);
    const FieldReader in(document, reader._file, &reader, nullptr);
    if (!in.IsRecord()) in.Fail("expected {\"name\": ..., \"objects\": [...]}");
    in.ForEachKey([](const std::string& key, const FieldReader& value) {
        if (key != "name" && key != "objects") value.Fail("unknown key; a scene has \"name\" and \"objects\"");
    });
    SceneDocument scene;
    scene.Name = in.At("name").Text();
    if (ToLower(scene.Name) != lower)
        in.At("name").Fail(fmt::format("the scene calls itself \"{}\" but was loaded as \"{}\"", scene.Name, name));
    if (in.Has("objects")) {
        const FieldReader objects = in.At("objects");
        for (size_t i = 0; i < objects.Count(); ++i)
            reader._tops.push_back(&reader.BuildObject(objects.At(i), nullptr, true));
    }
    // The roots are handed out only after the second pass, since a failure in it makes the
    // destructor take them down.
    reader.Finish();
    for (SceneObject* root : reader._tops) scene.Roots.emplace_back(root);
    return scene;
}

// `_rootIncluded` and `_exposes` are left behind by BuildObject for the root. The included
// template's short names are copied first, so an entry of the same name in this document replaces
// the inherited one.
std::shared_ptr<Template> SceneReader::ReadTemplate(const Json& document, const std::string& file) {
    auto made = std::make_shared<Template>();
    SceneReader reader(file, true);
    const FieldReader in(document, reader._file, &reader, nullptr);
    SceneObject& root = reader.BuildObject(in, nullptr, true);
    reader._tops.push_back(&root);
    // A template whose root is an include keeps the short names of the included one.
    if (reader._rootIncluded) made->_exposed = reader._rootIncluded->_exposed;
    if (reader._exposes) {
        // A reader made anew, so that complaints about "exposes" name the root object rather than
        // a place in the document.
        const FieldReader here(document, reader.Label(root), &reader, &root);
        reader.ReadExposes(*made, root, here.At("exposes"));
    }
    reader.Finish();
    made->_root = &root;
    return made;
}

// Creates one object with its whole branch, either as a copy of an included template or from
// nothing. `isRoot` marks the top objects; only the root of a template may expose names or go
// without a name. The order of the steps matters: the name is settled before the object is
// registered and labelled, and "set" comes last.
SceneObject& SceneReader::BuildObject(const FieldReader& in, SceneObject* parent, bool isRoot) {
    if (!in.IsRecord()) in.Fail("expected an object {\"name\": ...}");
    const bool mayExpose = isRoot && _asTemplate;
    Scene& scene = Shared<Scene>();
    SceneObject* object;
    std::shared_ptr<Template> included;
    if (in.Has("include")) {
        const FieldReader at = in.At("include");
        included = LoadIncluded(at, at.Text());
        object = &scene.Copy(included->Root(), parent, _asTemplate);
        // Records the descendants of the copy, walking them with a stack, so that "#Name" can find
        // them. The copy's root is left out here; it goes into `_own` below, under its final name.
        std::vector<SceneObject*> inside(object->Children().begin(), object->Children().end());
        while (!inside.empty()) {
            SceneObject* next = inside.back();
            inside.pop_back();
            _included[next->Name].push_back(next);
            inside.insert(inside.end(), next->Children().begin(), next->Children().end());
        }
    } else {
        std::string name;
        if (in.Has("name")) {
            name = ReadName(in.At("name"));
        } else if (mayExpose) {
            // A template's root may go unnamed: it takes the file's name.
            const size_t slash = _file.rfind('/');
            // For "props/door.json" the slash is at 5 and the dot at 10, so 4 characters from 6
            // give "door". Without a slash, npos + 1 wraps to 0 and the same arithmetic still
            // yields the part before the dot.
            name = _file.substr(slash + 1, _file.rfind('.') - slash - 1);
        } else {
            in.Fail("an object needs a \"name\"");
        }
        object =
            parent ? &scene.CreateChild(std::move(name), *parent) : &scene.CreateHeld(std::move(name), _asTemplate);
    }
    // Registered before anything further is read, so a failure in the rest of the record already
    // finds the object in the list.
    if (!parent) _built.emplace_back(object);
    if (isRoot) _rootIncluded = included;
    if (included && in.Has("name")) object->Name = ReadName(in.At("name"));
    // Must follow the renaming above: "#Name" looks for an included object under the name this
    // document gives it.
    _own[object->Name].push_back(object);

    // From here on complaints name the object rather than its place in the lists.
    const FieldReader here(in.Value(), Label(*object), this, object);
    here.ForEachKey([&](const std::string& key, const FieldReader& value) {
        if (IsObjectKey(key) || key == "include" || key == "set") return;
        if (key == "exposes" && mayExpose) return;
        value.Fail(key == "exposes" ? "only the root of a template exposes names" : "unknown key");
    });
    // Applied in this fixed order, whatever the order in the document.
    for (const std::string_view key : {"position", "rotation", "scale", "active", "tag", "layer"})
        if (here.Has(std::string(key))) ApplyObjectKey(*object, key, here.At(std::string(key)));
    if (here.Has("components")) AddComponents(*object, here.At("components"));
    if (here.Has("children")) AddChildren(*object, here.At("children"));
    // Comes after the components and children, so its keys can also address those that this record
    // has just added to the copy.
    if (here.Has("set")) ApplySet(*object, included.get(), here.At("set"));
    if (mayExpose && here.Has("exposes")) _exposes = &here.At("exposes").Value();
    return *object;
}

// Serves two callers: BuildObject for an object's own keys, and ApplySetKey for keys such as
// "Body.scale". Through the latter, "children" and "components" add to what the copied object
// already has; they replace nothing.
void SceneReader::ApplyObjectKey(SceneObject& object, std::string_view key, const FieldReader& value) {
    if (key == "name") {
        object.Name = ReadName(value);
    } else if (key == "position") {
        Vec3 position;
        FieldType<Vec3>::Read(value, position);
        object.SetLocalPosition(position);
    } else if (key == "rotation") {
        Quat rotation;
        FieldType<Quat>::Read(value, rotation);
        object.SetLocalRotation(rotation);
    } else if (key == "scale") {
        Vec3 scale{1};
        if (value.IsNumber()) {
            scale = Vec3{static_cast<float>(value.Number())};
        } else if (value.IsList()) {
            FieldType<Vec3>::Read(value, scale);
        } else {
            value.Fail("expected a number or [x, y, z]");
        }
        object.SetLocalScale(scale);
    } else if (key == "active") {
        object.SetActive(value.Flag());
    } else if (key == "tag") {
        object.Tag = value.Text();
    } else if (key == "layer") {
        object.Layer = static_cast<int>(value.Integer(0, MaxLayer));
    } else if (key == "children") {
        AddChildren(object, value);
    } else if (key == "components") {
        AddComponents(object, value);
    } else {
        value.Fail("unknown key");
    }
}

// Creates the components at once but only queues their records, so that references between
// components work in either direction. "enabled" is applied here and not in the second pass.
void SceneReader::AddComponents(SceneObject& object, const FieldReader& list) {
    for (size_t i = 0; i < list.Count(); ++i) {
        const FieldReader in = list.At(i);
        if (!in.IsRecord()) in.Fail("expected a component {\"type\": ...}");
        const FieldReader typeName = in.At("type");
        const ComponentType* type = Shared<ComponentRegistry>().Find(typeName.Text());
        if (!type) typeName.Fail(fmt::format("no component is called \"{}\"", typeName.Text()));
        const bool enabled = in.Has("enabled") ? in.At("enabled").Flag() : true;
        Component& component = object.Add(*type);
        component.SetEnabled(enabled);
        // An empty field name stands for the whole record; Finish tells the two kinds of entry
        // apart by it.
        _pending.push_back({&component, &in.Value(), &Label(object, type->Name()), &object, {}});
    }
}

void SceneReader::AddChildren(SceneObject& object, const FieldReader& list) {
    for (size_t i = 0; i < list.Count(); ++i) BuildObject(list.At(i), &object, false);
}

// A key with a dot is a path and is used directly. A key without one is a short name that the
// included template must expose, and it may stand for several targets, each of which receives the
// same value. Without an include only paths are accepted.
void SceneReader::ApplySet(SceneObject& object, const Template* included, const FieldReader& set) {
    set.ForEachKey([&](const std::string& key, const FieldReader& value) {
        const std::string& label = Label(object, fmt::format("set[\"{}\"]", key));
        if (key.find('.') != std::string::npos) return ApplySetKey(object, key, value, label);
        // The empty iterator is never compared, because `!included` is tested first in the
        // condition below.
        const auto exposed = included ? included->_exposed.find(key) : decltype(included->_exposed)::const_iterator{};
        if (!included || exposed == included->_exposed.end())
            value.Fail(included ? "the included template exposes no such name"
                                : "a key here is path.Field, path:Class.Field or path.position");
        for (const std::string& target : exposed->second) ApplySetKey(object, target, value, label);
    });
}

// Splits at the last dot: "Body/Door:Light.Color" gives the object "Body/Door", the class "Light"
// and the field "Color". An empty object part, as in ":Light.Color", means `object` itself.
// `*field` is a view into `key` and lives no longer than it.
Component* SceneReader::SetTarget(SceneObject& object, std::string_view key, const FieldReader& in, SceneObject** at,
                                  std::string_view* field) {
    const size_t dot = key.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == key.size())
        in.Fail(fmt::format("\"{}\": expected path.Field, path:Class.Field or path.position", key));
    *field = key.substr(dot + 1);
    const Selector selector = Split(in, key.substr(0, dot));
    *at = selector.Object.empty() ? &object : object.Find(selector.Object);
    if (!*at) in.Fail(fmt::format("\"{}\" names nothing below {}", selector.Object, object.Path()));
    // A key of the object wins over a component field of the same name. Naming the class skips
    // this test and reaches the field.
    if (selector.Class.empty() && IsObjectKey(*field)) return nullptr;
    const std::vector<Component*> found = Candidates(
        **at, selector.Class, [&](Component& component) { return component.Type().Fields().HasField(*field); });
    if (found.empty()) in.Fail(fmt::format("{} has no field \"{}\"", Described(selector, **at), *field));
    // With a class named, several matches are no error: the index picks one, and it is 0 when not
    // given.
    if (found.size() > 1 && selector.Class.empty())
        in.Fail(fmt::format("several components of {} have a field \"{}\": name the class, as \"path:Class.{}\"",
                            (*at)->Path(), *field, *field));
    if (selector.Index >= found.size())
        in.Fail(fmt::format("{} has only {} such components", Described(selector, **at), found.size()));
    return found[selector.Index];
}

// A key of the object takes effect now, a component field in the second pass. The queue keeps its
// order, so when an outer "set" and a nested one change the same field, the outer one is read
// later and wins.
void SceneReader::ApplySetKey(SceneObject& object, std::string_view key, const FieldReader& value,
                              const std::string& label) {
    SceneObject* at = nullptr;
    std::string_view field;
    Component* target = SetTarget(object, key, value, &at, &field);
    if (!target) return ApplyObjectKey(*at, field, value);
    // Values are read from the including object, so that they can reach the rest of its file.
    _pending.push_back({target, &value.Value(), &label, &object, std::string(field)});
    _setTouched.push_back(target);
}

// Accepts one target or a list for each short name. The targets are kept as text because every
// later include resolves them against its own copy.
void SceneReader::ReadExposes(Template& into, SceneObject& root, const FieldReader& exposes) {
    exposes.ForEachKey([&](const std::string& name, const FieldReader& targets) {
        if (name.empty() || name.find('.') != std::string::npos)
            targets.Fail("a short name holds no '.', which would make it a path");
        std::vector<std::string> keys;
        if (targets.IsText()) {
            keys.push_back(targets.Text());
        } else {
            for (size_t i = 0; i < targets.Count(); ++i) keys.push_back(targets.At(i).Text());
        }
        // Resolved only so that a bad target fails when the template loads; the results are
        // dropped. SetTarget demands a dot, so a target cannot be another short name.
        for (const std::string& key : keys) {
            SceneObject* at = nullptr;
            std::string_view field;
            SetTarget(root, key, targets, &at, &field);
        }
        into._exposed[name] = std::move(keys);
    });
}

// The second pass. It needs the complete object tree and `_tops`, so the callers run it after the
// last BuildObject.
void SceneReader::Finish() {
    for (const Pending& pending : _pending) {
        const FieldReader in(*pending.Value, *pending.Label, this, pending.Owner);
        const Schema& schema = pending.Target->Type().Fields();
        if (pending.Field.empty()) {
            schema.Read(pending.Target, in, true);
        } else {
            schema.ReadField(pending.Target, pending.Field, in);
        }
    }
    // A component changed by several "set" keys is listed once for each; sorting brings the
    // repeats together so that unique can drop them.
    std::sort(_setTouched.begin(), _setTouched.end());
    _setTouched.erase(std::unique(_setTouched.begin(), _setTouched.end()), _setTouched.end());
    for (Component* component : _setTouched) {
        // ReadField runs no checks, so they run here, once all fields have their final values.
        // There is no single record to show them, hence the empty document.
        const Json none;
        const FieldReader in(none, Label(component->Object(), component->Type().Name()), this, &component->Object());
        component->Type().Fields().Check(component, in);
    }
    // Set last: an exception anywhere before leaves it false, and the destructor then removes what
    // was built.
    _done = true;
}

// Builds texts such as "scenes/main.json: Car/Horn (AudioSource)". The returned reference stays
// valid because a deque does not move its elements when one is added at the end.
const std::string& SceneReader::Label(const SceneObject& object, std::string_view suffix) {
    const std::string path = object.Path();
    if (suffix.empty()) return _labels.emplace_back(fmt::format("{}: {}", _file, path));
    if (suffix.starts_with("set")) return _labels.emplace_back(fmt::format("{}: {}: {}", _file, path, suffix));
    return _labels.emplace_back(fmt::format("{}: {} ({})", _file, path, suffix));
}

// The document's own objects come before those inside included copies, so a name in `_own` hides
// the same name in `_included`. Two objects of one name in the same table are an error, even if
// the other table holds just one.
SceneObject* SceneReader::Named(const FieldReader& in, std::string_view name) {
    for (const auto* table : {&_own, &_included}) {
        const auto found = table->find(name);
        if (found == table->end()) continue;
        if (found->second.size() > 1)
            in.Fail(fmt::format("\"#{}\" is not one object: {} are called so", name, found->second.size()));
        return found->second.front();
    }
    in.Fail(fmt::format("no object of this file is called \"{}\"", name));
}

// "#Name" starts at a named object, "/Name" at a top object, anything else at the owner.
// "/Car/Body/../Door" starts at "Car", goes to "Body", back up and on to "Door". An empty path
// gives the starting object itself.
SceneObject* SceneReader::ResolveHere(const FieldReader& in, std::string_view text, SceneObject* owner) {
    SceneObject* at = owner;
    std::string_view path = text;
    if (text.starts_with('#') || text.starts_with('/')) {
        const size_t slash = text.find('/', 1);
        const std::string_view first = text.substr(1, slash == std::string_view::npos ? slash : slash - 1);
        path = slash == std::string_view::npos ? std::string_view{} : text.substr(slash + 1);
        if (text[0] == '#') {
            at = Named(in, first);
        } else {
            const auto top = std::find_if(_tops.begin(), _tops.end(), [&](SceneObject* o) { return o->Name == first; });
            if (top == _tops.end()) in.Fail(fmt::format("\"{}\": there is no \"{}\" at the top", text, first));
            at = *top;
        }
    }
    // There is no owner while the document itself is being read rather than one of its objects.
    if (!at) in.Fail(fmt::format("\"{}\" has nothing to start from here", text));
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty steps are skipped as well, so "Body//Door" is the same as "Body/Door".
        if (step.empty() || step == ".") continue;
        SceneObject* next = step == ".." ? at->Parent() : at->Find(step);
        if (!next)
            in.Fail(step == ".." ? fmt::format("\"{}\" goes above {}, which is at the top", text, at->Path())
                                 : fmt::format("\"{}\" names nothing: {} has no child \"{}\"", text, at->Path(), step));
        at = next;
    }
    return at;
}

// A colon cannot be part of an object's name, so it is refused at once with a message that fits
// the mistake.
SceneObject* SceneReader::FindObject(SceneReader* reader, const FieldReader& in, SceneObject* owner) {
    const std::string& text = in.Text();
    if (text.find(':') != std::string::npos)
        in.Fail(fmt::format("\"{}\": this field takes an object, not a component", text));
    return ResolveObject(reader, in, text, owner);
}

// After '@' the whole rest is the template's name, so a path cannot go on below its root. An empty
// text and "." both mean the owner; the empty one comes from references such as ":AudioSource".
SceneObject* SceneReader::ResolveObject(SceneReader* reader, const FieldReader& in, std::string_view object,
                                        SceneObject* owner) {
    if (object.starts_with('@')) return &LoadIncluded(in, object.substr(1))->Root();
    if (!reader) in.Fail(fmt::format("\"{}\": only a template, as \"@name\", can be named here", in.Text()));
    return reader->ResolveHere(in, object == "." ? std::string_view{} : object, owner);
}

// `accepts` decides whether a component fits the field. Without a class the first fitting
// component is taken, even if there are more; FindMethod refuses that case.
Component* SceneReader::FindComponent(SceneReader* reader, const FieldReader& in, SceneObject* owner,
                                      bool (*accepts)(Component*)) {
    const std::string& text = in.Text();
    const Selector selector = Split(in, text);
    SceneObject* object = ResolveObject(reader, in, selector.Object, owner);
    const std::vector<Component*> found =
        Candidates(*object, selector.Class, [&](Component& component) { return accepts(&component); });
    if (found.empty()) {
        // Searches again without the filter, only to tell a class of the wrong kind from a class
        // that is not there.
        if (!selector.Class.empty() && !Candidates(*object, selector.Class, [](Component&) { return true; }).empty())
            in.Fail(fmt::format("\"{}\": a {} is not what this field takes", text, selector.Class));
        in.Fail(fmt::format("\"{}\": {} has no component of the kind this field takes", text,
                            Described(selector, *object)));
    }
    if (selector.Index >= found.size())
        in.Fail(
            fmt::format("\"{}\": {} has only {} such components", text, Described(selector, *object), found.size()));
    return found[selector.Index];
}

// The last dot parts the method from the reference, so "../Dialog.OnOk" gives "../Dialog" and
// "OnOk". The method's existence is checked here, while the document loads.
Binding SceneReader::FindMethod(SceneReader* reader, const FieldReader& in, SceneObject* owner) {
    const std::string& text = in.Text();
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot + 1 == text.size())
        in.Fail(fmt::format("\"{}\": a binding is a reference, a dot and a method, as \"#Dialog.OnOk\"", text));
    const std::string method = text.substr(dot + 1);
    const Selector selector = Split(in, std::string_view(text).substr(0, dot));
    SceneObject* object = ResolveObject(reader, in, selector.Object, owner);
    const std::vector<Component*> found = Candidates(*object, selector.Class, [&](Component& component) {
        return component.Type().Fields().FindMethod(method) != nullptr;
    });
    if (found.empty())
        in.Fail(fmt::format("\"{}\": {} has no method \"{}\"", text, Described(selector, *object), method));
    if (found.size() > 1 && selector.Class.empty())
        in.Fail(fmt::format("\"{}\": several components of {} have \"{}\": name the class, as \"path:Class.{}\"", text,
                            object->Path(), method, method));
    if (selector.Index >= found.size())
        in.Fail(
            fmt::format("\"{}\": {} has only {} such components", text, Described(selector, *object), found.size()));
    return {found[selector.Index], method};
}

}  // namespace bly
