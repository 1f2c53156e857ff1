/*
 * Applies a type's registered fields, checks and methods to objects passed as untyped pointers.
 * Read handles a full record and ends with Check, whereas ReadField sets one field and leaves
 * Check to the caller. Inherit adds a base's entries to a derived schema by wrapping them in a
 * pointer conversion.
 */
#include "platform/scene/Schema.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"

namespace bly {

void Schema::Read(void* self, const FieldReader& in, bool isComponent) const {
    if (!in.IsRecord()) in.Fail("expected a record {...}");
    in.ForEachKey([&](const std::string& key, const FieldReader& value) {
        // Not fields: the scene reader has already used both keys to create the component.
        if (isComponent && (key == "type" || key == "enabled")) return;
        const auto entry =
            std::find_if(_fields.begin(), _fields.end(), [&](const Entry& field) { return field.Name == key; });
        if (entry == _fields.end()) {
            std::string known;
            for (const Entry& field : _fields) known += (known.empty() ? "" : ", ") + std::string(field.Name);
            value.Fail(known.empty() ? "unknown field: there are none here" : "unknown field; the fields are " + known);
        }
        entry->Read(self, value);
    });
    // Only a full record is tested for required fields; ReadField never asks for the others.
    for (const Entry& field : _fields)
        if (field.Required && !in.Has(std::string(field.Name)))
            in.Fail(fmt::format("\"{}\" must be given", field.Name));
    // Runs last, so that a check sees the values of the whole record.
    Check(self, in);
}

void Schema::ReadField(void* self, std::string_view name, const FieldReader& in) const {
    const auto entry =
        std::find_if(_fields.begin(), _fields.end(), [&](const Entry& field) { return field.Name == name; });
    if (entry == _fields.end()) in.Fail(fmt::format("there is no field \"{}\"", name));
    entry->Read(self, in);
}

void Schema::Copy(void* from, void* to, const Remap& remap) const {
    for (const Entry& field : _fields) field.Copy(from, to, remap);
}

void Schema::Check(void* self, const FieldReader& in) const {
    for (const auto& check : _checks) check(self, in);
}

bool Schema::HasField(std::string_view name) const {
    return std::any_of(_fields.begin(), _fields.end(), [&](const Entry& field) { return field.Name == name; });
}

// The result points into `_methods` and must not outlive the schema.
const Schema::Invoker* Schema::FindMethod(std::string_view name) const {
    for (const auto& [method, invoke] : _methods)
        if (method == name) return &invoke;
    return nullptr;
}

Schema& Schema::AddMethod(const char* name, Invoker invoke) {
    _methods.emplace_back(name, std::move(invoke));
    return *this;
}

// A base part may lie at another address than the whole object, so `toBase` converts each pointer
// before the base's function sees it. The functions are captured by value.
Schema& Schema::Inherit(const Schema& base, void* (*toBase)(void*)) {
    for (const Entry& field : base._fields) {
        _fields.push_back({field.Name, field.Required,
                           [read = field.Read, toBase](void* self, const FieldReader& in) { read(toBase(self), in); },
                           [copy = field.Copy, toBase](void* from, void* to, const Remap& remap) {
                               copy(toBase(from), toBase(to), remap);
                           }});
    }
    for (const auto& check : base._checks)
        _checks.push_back([check, toBase](void* self, const FieldReader& in) { check(toBase(self), in); });
    _methods.insert(_methods.end(), base._methods.begin(), base._methods.end());
    return *this;
}

// The document lives only during the call, so `read` must not keep the FieldReader or references
// into it.
void ReadAssetDocument(const std::string& file, const std::function<void(const FieldReader&)>& read) {
    const Json document = ReadJsonAsset(file);
    read(FieldReader(document, file));
}

}  // namespace bly
