/*
 * Implements a box that owns its JSON value on the heap, so that only this file needs the full
 * JSON library. Copies are deep, and `_value` always points to a value, even in a moved-from box.
 */
#include "data/JsonBox.h"

#include <nlohmann/json.hpp>

namespace bly {

JsonBox::JsonBox() : _value(std::make_unique<Json>()) {}
JsonBox::JsonBox(const Json& value) : _value(std::make_unique<Json>(value)) {}
JsonBox::JsonBox(Json&& value) : _value(std::make_unique<Json>(std::move(value))) {}
JsonBox::JsonBox(const JsonBox& other) : _value(std::make_unique<Json>(*other._value)) {}
// The new box gets a null value first and then swaps, which leaves `other` null but still usable.
JsonBox::JsonBox(JsonBox&& other) noexcept : _value(std::make_unique<Json>()) {
    std::swap(_value, other._value);
}
JsonBox& JsonBox::operator=(const JsonBox& other) {
    if (this != &other) *_value = *other._value;
    return *this;
}
JsonBox& JsonBox::operator=(JsonBox&& other) noexcept {
    std::swap(_value, other._value);
    return *this;
}
JsonBox::~JsonBox() = default;

bool JsonBox::IsNull() const {
    return _value->is_null();
}

}  // namespace bly
