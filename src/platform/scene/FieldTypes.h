/*
 * Chooses at compile time, by a field's C++ type, how it is read from a document and how it is
 * copied to another object. `Read` takes its value from a `FieldReader`, whose exceptions carry
 * the field's path; `Copy` gets a `Remap`, so that references inside a copied branch lead to the
 * copies. Containers pass each element on to the `FieldType` of the element, so nested types work
 * without code of their own. The `Remap` must know the whole branch before fields are copied, or a
 * reference to an object not yet added keeps pointing at the original.
 */
#pragma once

// What an authored field can be, and how a document writes it:
//
//   bool, integers, float, double, std::string
//   Vec2, Vec3, Vec4, IVec2           [x, y, ...]
//   Quat                              Euler angles [x, y, z]
//   Color                             "#RRGGBB", "#RRGGBBAA", [r, g, b] or [r, g, b, a]
//   an enum with `NamesOf`            "Name", or a list of names for flags
//   std::vector, std::array           [...]
//   std::map from text                {"key": ...}
//   std::optional                     the value or null
//   a struct with `Describe`          {"Field": ...}
//   std::shared_ptr<Asset>, Lazy<>    the asset's name
//   Ref<SceneObject>, Ref<T>          a reference (docs/scene-format.md)
//   Signal<...>                       a binding or a list of them
//
// Anything else takes a specialisation of `FieldType`.

#include <array>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/core/Assets.h"
#include "platform/core/Color.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/FieldReader.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Signal.h"

namespace bly {

/// While a branch is copied: from each of its objects and components to the copy.
class Remap {
public:
    // Both are held as plain pointers, so the map is good only while originals and copies exist.
    // Adding an original again replaces its copy.
    void Add(const Tracked& original, Tracked& copy) { _copies[&original] = &copy; }
    /// What lies outside the branch stays as it is.
    template <class T>
    T* operator()(T* original) const {
        // Null is never a key, so a null reference comes back as null. The cast back to `T` is
        // unchecked: a copy must be of the same class as its original.
        const auto found = _copies.find(original);
        return found == _copies.end() ? original : static_cast<T*>(found->second);
    }

private:
    std::unordered_map<const Tracked*, Tracked*> _copies;
};

// Declared without a body, so that a field of an unsupported type fails to compile.
template <class T>
struct FieldType;

/// Base of the field types that hold no reference.
template <class T>
struct PlainField {
    // For a `std::shared_ptr` this means that the copy shares the asset with the original.
    static void Copy(const T& from, T& to, const Remap&) { to = from; }
};

// `bool` is an integral type as well; without this full specialisation the one below would take it
// and accept numbers.
template <>
struct FieldType<bool> : PlainField<bool> {
    static void Read(const FieldReader& in, bool& value) { value = in.Flag(); }
};

template <std::integral T>
struct FieldType<T> : PlainField<T> {
    static void Read(const FieldReader& in, T& value) {
        // The limits are compared as unsigned and capped at INT64_MAX, the most that `Integer` can
        // return. A `uint8_t` gets 0 to 255, so 300 is refused and does not wrap to 44; a
        // `uint64_t` stops at INT64_MAX.
        constexpr auto high = std::min<uint64_t>(std::numeric_limits<T>::max(), INT64_MAX);
        value = static_cast<T>(in.Integer(std::numeric_limits<T>::min(), high));
    }
};

template <std::floating_point T>
struct FieldType<T> : PlainField<T> {
    static void Read(const FieldReader& in, T& value) { value = static_cast<T>(in.Number()); }
};

template <>
struct FieldType<std::string> : PlainField<std::string> {
    static void Read(const FieldReader& in, std::string& value) { value = in.Text(); }
};

template <glm::length_t N, class T>
struct FieldType<glm::vec<N, T>> : PlainField<glm::vec<N, T>> {
    static void Read(const FieldReader& in, glm::vec<N, T>& value) {
        std::array<float, N> numbers;
        in.Numbers(numbers);
        // Reached only when the whole list was good. The numbers come as floats, so an integer
        // vector drops fractions: [1.7, 2] gives 1 and 2.
        for (glm::length_t i = 0; i < N; ++i) value[i] = static_cast<T>(numbers[i]);
    }
};

template <>
struct FieldType<Quat> : PlainField<Quat> {
    static void Read(const FieldReader& in, Quat& value);
};

template <>
struct FieldType<Color> : PlainField<Color> {
    static void Read(const FieldReader& in, Color& value);
};

template <class E>
requires std::is_enum_v<E>
struct FieldType<E> : PlainField<E> {
    static void Read(const FieldReader& in, E& value) {
        if (!in.IsList()) {
            const std::optional<E> named = ParseEnum<E>(in.Text());
            if (!named) in.Fail("unknown name \"" + in.Text() + "\"");
            value = *named;
            return;
        }
        // Names are joined bit by bit: values 1 and 4 give 5, and an empty list gives 0. This
        // makes sense only for an enum whose values are separate bits. `value` serves as scratch
        // space for each name until the sum is stored.
        int64_t flags = 0;
        for (size_t i = 0; i < in.Count(); ++i) {
            Read(in.At(i), value);
            flags |= static_cast<int64_t>(value);
        }
        value = static_cast<E>(flags);
    }
};

template <class T>
struct FieldType<std::vector<T>> {
    static void Read(const FieldReader& in, std::vector<T>& list) {
        // Starts from fresh elements, so a list in the document replaces the field's defaults and
        // does not add to them.
        list = std::vector<T>(in.Count());
        for (size_t i = 0; i < list.size(); ++i) FieldType<T>::Read(in.At(i), list[i]);
    }
    static void Copy(const std::vector<T>& from, std::vector<T>& to, const Remap& remap) {
        // Elements are copied one by one, as assigning the whole list would leave references
        // inside them pointing at the originals.
        to = std::vector<T>(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldType<T>::Copy(from[i], to[i], remap);
    }
};

template <class T, size_t N>
struct FieldType<std::array<T, N>> {
    static void Read(const FieldReader& in, std::array<T, N>& list) {
        // The length is part of the type, so a shorter or longer list is an error and not filled
        // up or cut.
        if (in.Count() != N) in.Fail("expected a list of " + std::to_string(N));
        for (size_t i = 0; i < N; ++i) FieldType<T>::Read(in.At(i), list[i]);
    }
    static void Copy(const std::array<T, N>& from, std::array<T, N>& to, const Remap& remap) {
        for (size_t i = 0; i < N; ++i) FieldType<T>::Copy(from[i], to[i], remap);
    }
};

template <class T>
struct FieldType<std::map<std::string, T>> {
    using Map = std::map<std::string, T>;
    static void Read(const FieldReader& in, Map& map) {
        map.clear();
        // `map[key]` makes a default entry, which is then read in place, so `T` must be
        // default-constructible.
        in.ForEachKey([&](const std::string& key, const FieldReader& value) { FieldType<T>::Read(value, map[key]); });
    }
    static void Copy(const Map& from, Map& to, const Remap& remap) {
        to.clear();
        for (const auto& [key, value] : from) FieldType<T>::Copy(value, to[key], remap);
    }
};

template <class T>
struct FieldType<std::optional<T>> {
    static void Read(const FieldReader& in, std::optional<T>& value) {
        value.reset();
        // Null belongs to the optional itself: an optional reference written as null is left
        // without a value, and does not hold an empty reference.
        if (!in.IsNull()) FieldType<T>::Read(in, value.emplace());
    }
    static void Copy(const std::optional<T>& from, std::optional<T>& to, const Remap& remap) {
        to.reset();
        if (from) FieldType<T>::Copy(*from, to.emplace(), remap);
    }
};

template <class T>
struct FieldType<std::shared_ptr<T>> : PlainField<std::shared_ptr<T>> {
    static void Read(const FieldReader& in, std::shared_ptr<T>& asset) {
        if (in.IsNull()) return asset.reset();
        const std::string& name = in.Text();
        try {
            asset = LoadAsset<T>(name);
        } catch (const AssetError& error) {
            // Thrown anew so that the message also names the document and field that asked for the
            // asset, ahead of the loader's own reason.
            in.Fail(error.what());
        }
    }
};

template <class T>
struct FieldType<Lazy<T>> : PlainField<Lazy<T>> {
    static void Read(const FieldReader& in, Lazy<T>& asset) {
        asset.Name = in.IsNull() ? std::string{} : in.Text();
        std::shared_ptr<T> checked;
        // Normally only the name is stored, so a wrong one goes unnoticed here. With
        // `LoadEverything` the asset is loaded at once to bring out the error, and this pointer to
        // it is then dropped.
        if (Shared<AssetCache>().LoadEverything) FieldType<std::shared_ptr<T>>::Read(in, checked);
    }
};

template <class T>
struct FieldType<Ref<T>> {
    static void Read(const FieldReader& in, Ref<T>& ref) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            ref = in.Object();
        } else {
            // `Find` is given the test for `T`, which is what allows the unchecked cast of its
            // result. The lambda must capture nothing, because `Find` takes a plain function
            // pointer.
            ref = static_cast<T*>(in.Find([](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
        }
    }
    // `Get` gives null for a target that is gone, so the copy is then simply empty.
    static void Copy(const Ref<T>& from, Ref<T>& to, const Remap& remap) { to = remap(from.Get()); }
};

template <>
struct FieldType<Binding> {
    static void Read(const FieldReader& in, Binding& binding) { binding = in.Method(); }
    static void Copy(const Binding& from, Binding& to, const Remap& remap) {
        // Only the target is remapped: a binding to a component within the branch calls the same
        // method on that component's copy.
        to = {remap(from.Target.Get()), from.Method};
    }
};

template <class... Args>
struct FieldType<Signal<Args...>> {
    using List = FieldType<std::vector<Binding>>;
    static void Read(const FieldReader& in, Signal<Args...>& signal) {
        if (in.IsList()) return List::Read(in, signal.Bindings);
        // A lone binding is stored as a list of one. Null also gives one entry, an empty binding,
        // while [] gives none.
        signal.Bindings = {in.Method()};
    }
    static void Copy(const Signal<Args...>& from, Signal<Args...>& to, const Remap& remap) {
        List::Copy(from.Bindings, to.Bindings, remap);
    }
};

}  // namespace bly
