#pragma once

#include <map>
#include <string>

#include "platform/scene/Component.h"

namespace bly {

/// The component classes that scene data may name, under their C++ names: `Shared<ComponentRegistry>()`.
class ComponentRegistry {
public:
    template <class... T>
    void Add() {
        (Add(TypeOf<T>()), ...);
    }
    void Add(const ComponentType& type) { _types[type.Name()] = &type; }
    const ComponentType* Find(const std::string& name) const {
        const auto found = _types.find(name);
        return found == _types.end() ? nullptr : found->second;
    }

private:
    std::map<std::string, const ComponentType*> _types;
};

}  // namespace bly
