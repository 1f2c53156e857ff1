#pragma once

#include <memory>

#include "platform/core/Json.h"

namespace bly {

/// A JSON value held by value in a header that sees only the forward declaration. Starts as null.
class JsonBox {
public:
    JsonBox();
    JsonBox(const Json& value);  // NOLINT: converts like the value it holds
    JsonBox(Json&& value);       // NOLINT
    JsonBox(const JsonBox& other);
    JsonBox(JsonBox&& other) noexcept;
    JsonBox& operator=(const JsonBox& other);
    JsonBox& operator=(JsonBox&& other) noexcept;
    ~JsonBox();

    Json& operator*() { return *_value; }
    const Json& operator*() const { return *_value; }
    Json* operator->() { return _value.get(); }
    const Json* operator->() const { return _value.get(); }
    bool IsNull() const;

private:
    std::unique_ptr<Json> _value;
};

}  // namespace bly
