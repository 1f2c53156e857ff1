/*
 * Wraps one JSON value at a time and hands it out as checked C++ values, raising `AssetError`
 * through `Fail` when the document does not fit. `At` and `ForEachKey` go inwards by way of
 * `Step`, which links the inner reader to the outer one and passes the file name, scene and owner
 * on. The path costs nothing while reading goes well, as `Where` follows those links only when
 * `Fail` needs the text. References and methods are left to `SceneReader`, which gets the scene
 * and owner with the value.
 */
#include "platform/scene/FieldReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/scene/SceneReader.h"
#include "platform/scene/Signal.h"

namespace bly {
namespace {

// Other keys, the empty one included, are written quoted in a path: `a.b` appears as `["a.b"]` and
// cannot be taken for two steps.
bool IsPlainKey(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

FieldReader::FieldReader(const Json& value, std::string_view file, SceneReader* scene, SceneObject* owner)
    : _value(&value), _file(file), _scene(scene), _owner(owner) {}

void FieldReader::Fail(const std::string& reason) const {
    const std::string where = Where();
    throw AssetError(where.empty() ? fmt::format("{}: {}", _file, reason)
                                   : fmt::format("{}: {}: {}", _file, where, reason));
}

// The links run from the innermost reader outwards, so they are gathered first and then walked
// backwards; the root adds nothing. Field `Speed` of item 2 in `Doors` comes out as
// `Doors[2].Speed`.
std::string FieldReader::Where() const {
    std::vector<const FieldReader*> chain;
    for (const FieldReader* at = this; at->_outer; at = at->_outer) chain.push_back(at);
    std::string where;
    for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
        const FieldReader& reader = **step;
        if (reader._outer->IsList()) {
            where += fmt::format("[{}]", reader._index);
        } else if (IsPlainKey(reader._key)) {
            where += where.empty() ? std::string(reader._key) : "." + std::string(reader._key);
        } else {
            where += fmt::format("[\"{}\"]", reader._key);
        }
    }
    return where;
}

FieldReader FieldReader::Step(const Json& value, std::string_view key, size_t index) const {
    FieldReader inner(value, _file, _scene, _owner);
    inner._outer = this;
    inner._key = key;
    inner._index = index;
    return inner;
}

bool FieldReader::IsNull() const {
    return _value->is_null();
}
bool FieldReader::IsText() const {
    return _value->is_string();
}
bool FieldReader::IsNumber() const {
    return _value->is_number();
}
bool FieldReader::IsList() const {
    return _value->is_array();
}
bool FieldReader::IsRecord() const {
    return _value->is_object();
}

bool FieldReader::Flag() const {
    if (!_value->is_boolean()) Fail("expected true or false");
    return _value->get<bool>();
}

int64_t FieldReader::Integer(int64_t low, int64_t high) const {
    const Json& v = *_value;
    int64_t value = 0;
    // `is_number_integer` is true of unsigned numbers too, so these go first: read as signed, one
    // above INT64_MAX would turn negative and could pass the range check.
    if (v.is_number_unsigned()) {
        const uint64_t unsigned_ = v.get<uint64_t>();
        if (unsigned_ > static_cast<uint64_t>(INT64_MAX)) Fail(fmt::format("expected a whole number up to {}", high));
        value = static_cast<int64_t>(unsigned_);
    } else if (v.is_number_integer()) {
        value = v.get<int64_t>();
    } else if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>() &&
               std::abs(v.get<double>()) < 9e15) {
        // 3.0 and 1e3 count as whole, 2.5 does not. The bound stays where a double holds each
        // whole number exactly, and shuts out infinity, which equals its own floor.
        value = static_cast<int64_t>(v.get<double>());
    } else {
        Fail("expected a whole number");
    }
    if (value < low || value > high) Fail(fmt::format("expected a whole number from {} to {}", low, high));
    return value;
}

double FieldReader::Number() const {
    if (!_value->is_number()) Fail("expected a number");
    return _value->get<double>();
}

const std::string& FieldReader::Text() const {
    if (!_value->is_string()) Fail("expected a text");
    return _value->get_ref<const std::string&>();
}

void FieldReader::Numbers(std::span<float> into) const {
    if (!_value->is_array() || _value->size() != into.size())
        Fail(fmt::format("expected a list of {} numbers", into.size()));
    for (size_t i = 0; i < into.size(); ++i) into[i] = static_cast<float>(At(i).Number());
}

size_t FieldReader::Count() const {
    if (!_value->is_array()) Fail("expected a list");
    return _value->size();
}

FieldReader FieldReader::At(size_t index) const {
    // `Count` has already thrown if this is no list. The check is needed because `[]` on a
    // constant JSON array does not test bounds; of three items, index 3 is the first refused.
    if (index >= Count()) Fail(fmt::format("has no item {}", index));
    return Step((*_value)[index], {}, index);
}

// False for a value that is no record, where `At` would throw. A key that holds null counts as
// present.
bool FieldReader::Has(const std::string& key) const {
    return _value->is_object() && _value->contains(key);
}

FieldReader FieldReader::At(const std::string& key) const {
    if (!_value->is_object()) Fail("expected a record {...}");
    const auto found = _value->find(key);
    if (found == _value->end()) Fail(fmt::format("\"{}\" is missing", key));
    // Takes the document's own key, not the argument: the reader keeps only a view, and `key` may
    // be a temporary.
    return Step(found.value(), found.key(), 0);
}

void FieldReader::ForEachKey(const std::function<void(const std::string& key, const FieldReader& value)>& visit) const {
    if (!_value->is_object()) Fail("expected a record {...}");
    for (auto it = _value->begin(); it != _value->end(); ++it) visit(it.key(), Step(it.value(), it.key(), 0));
}

SceneObject* FieldReader::Object() const {
    // Null is a valid way to write "no reference", so it is answered here and never looked up.
    if (IsNull()) return nullptr;
    return SceneReader::FindObject(_scene, *this, _owner);
}

Component* FieldReader::Find(bool (*accepts)(Component*)) const {
    if (IsNull()) return nullptr;
    return SceneReader::FindComponent(_scene, *this, _owner, accepts);
}

Binding FieldReader::Method() const {
    if (IsNull()) return {};
    return SceneReader::FindMethod(_scene, *this, _owner);
}

}  // namespace bly
