#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/FieldTypes.h"

namespace bly {

/// The authored fields and bindable methods of a component or a plain struct. Loading, copying, references and the
/// asset check all follow from this one list:
///
///     void Door::Describe(Schema& s) {
///         s.Field("Speed", &Door::Speed).Required("Hinge", &Door::_hinge).Method("Open", &Door::Open);
///     }
///
/// FieldTypes.h lists what a field can be.
class Schema {
public:
    using Invoker = std::function<void(Component&, const std::string& argument)>;

    template <class C, class T>
    Schema& Field(const char* name, T C::*member) {
        _fields.push_back({name, false,
                           [member](void* self, const FieldReader& in) { FieldType<T>::Read(in, As<C>(self).*member); },
                           [member](void* from, void* to, const Remap& remap) {
                               FieldType<T>::Copy(As<C>(from).*member, As<C>(to).*member, remap);
                           }});
        return *this;
    }
    /// A field that the document must give.
    template <class C, class T>
    Schema& Required(const char* name, T C::*member) {
        Field(name, member)._fields.back().Required = true;
        return *this;
    }
    /// For buttons, animation events and the host. It takes nothing or one text.
    template <class C>
    Schema& Method(const char* name, void (C::*method)()) {
        return AddMethod(name, [method](Component& self, const std::string&) { (static_cast<C&>(self).*method)(); });
    }
    template <class C>
    Schema& Method(const char* name, void (C::*method)(const std::string&)) {
        return AddMethod(name,
                         [method](Component& self, const std::string& text) { (static_cast<C&>(self).*method)(text); });
    }
    /// A plain struct takes over its base's fields with this. (A component just calls `Base::Describe`.)
    template <class Derived, class Base>
    Schema& Inherit() {
        return Inherit(Of<Base>(), [](void* self) -> void* { return static_cast<Base*>(static_cast<Derived*>(self)); });
    }
    /// Runs once the document's values are in, to check them with `in.Fail` or to derive others. References are set,
    /// but the fields of their targets may not be yet. It does not run on copies.
    template <class C>
    Schema& AfterRead(void (C::*check)(const FieldReader& in)) {
        _checks.push_back([check](void* self, const FieldReader& in) { (As<C>(self).*check)(in); });
        return *this;
    }

    template <class T>
    static const Schema& Of() {
        static const Schema schema{&T::Describe};
        return schema;
    }
    explicit Schema(void (*describe)(Schema&)) { describe(*this); }

    // `self` points at the `Component` base of a component, or at the struct.
    void Read(void* self, const FieldReader& in, bool isComponent) const;
    void ReadField(void* self, std::string_view name, const FieldReader& in) const;
    void Copy(void* from, void* to, const Remap& remap) const;
    /// Runs the `AfterRead` steps alone, after single fields were changed by a document.
    void Check(void* self, const FieldReader& in) const;
    bool HasField(std::string_view name) const;
    const Invoker* FindMethod(std::string_view name) const;

private:
    struct Entry {
        std::string_view Name;
        bool Required;
        std::function<void(void* self, const FieldReader&)> Read;
        std::function<void(void* from, void* to, const Remap&)> Copy;
    };

    template <class C>
    static C& As(void* self) {
        if constexpr (std::is_base_of_v<Component, C>) {
            return static_cast<C&>(*static_cast<Component*>(self));
        } else {
            return *static_cast<C*>(self);
        }
    }
    Schema& AddMethod(const char* name, Invoker invoke);
    Schema& Inherit(const Schema& base, void* (*toBase)(void*));

    std::vector<Entry> _fields;
    std::vector<std::pair<std::string_view, Invoker>> _methods;
    std::vector<std::function<void(void*, const FieldReader&)>> _checks;
};

/// A plain struct with a `Describe` of its own is written as a record.
template <class T>
requires(!std::is_base_of_v<Component, T> && requires(Schema & s) { T::Describe(s); }) struct FieldType<T> {
    static void Read(const FieldReader& in, T& value) { Schema::Of<T>().Read(&value, in, false); }
    static void Copy(const T& from, T& to, const Remap& remap) {
        if constexpr (std::is_copy_assignable_v<T>) to = from;
        Schema::Of<T>().Copy(const_cast<T*>(&from), &to, remap);
    }
};

/// Fills `value` from a JSON file of the assets, as strictly as a scene is read. Throws `AssetError`.
void ReadAssetDocument(const std::string& file, const std::function<void(const FieldReader&)>& read);
template <class T>
void ReadAssetInto(const std::string& file, T& value) {
    ReadAssetDocument(file, [&](const FieldReader& in) { FieldType<T>::Read(in, value); });
}

}  // namespace bly
