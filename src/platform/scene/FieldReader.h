#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"

namespace bly {

class Component;
class SceneObject;
class SceneReader;
struct Binding;

/// One value of an asset's document, with the way to it, so that any complaint names the file and the field.
/// Every accessor throws `AssetError` when the value is not of the kind asked for.
class FieldReader {
public:
    /// `file` must outlive the reader. Without `scene` and `owner`, references can name only templates.
    FieldReader(const Json& value, std::string_view file, SceneReader* scene = nullptr, SceneObject* owner = nullptr);

    const Json& Value() const { return *_value; }
    [[noreturn]] void Fail(const std::string& reason) const;

    bool IsNull() const;
    bool IsText() const;
    bool IsNumber() const;
    bool IsList() const;
    bool IsRecord() const;
    bool Flag() const;
    int64_t Integer(int64_t low, int64_t high) const;
    double Number() const;
    const std::string& Text() const;
    /// A list of exactly this many numbers.
    void Numbers(std::span<float> into) const;
    size_t Count() const;
    FieldReader At(size_t index) const;
    bool Has(const std::string& key) const;
    FieldReader At(const std::string& key) const;
    void ForEachKey(const std::function<void(const std::string& key, const FieldReader& value)>& visit) const;

    SceneObject* Object() const;
    /// The component that the text refers to, among those that `accepts`.
    Component* Find(bool (*accepts)(Component*)) const;
    Binding Method() const;

private:
    FieldReader Step(const Json& value, std::string_view key, size_t index) const;
    std::string Where() const;

    const Json* _value;
    std::string_view _file;
    SceneReader* _scene;
    SceneObject* _owner;
    const FieldReader* _outer = nullptr;  ///< So a reader must not outlive the one it came from.
    std::string_view _key;
    size_t _index = 0;
};

}  // namespace bly
