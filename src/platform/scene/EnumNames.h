#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace bly {

/// An enum gets names, for documents and messages, from a function beside it:
///
///     inline EnumNames<Side> NamesOf(Side) { return {{"Left", Side::Left}, {"Right", Side::Right}}; }
template <class E>
using EnumNames = std::vector<std::pair<std::string_view, E>>;

template <class E>
std::optional<E> ParseEnum(std::string_view text) {
    for (const auto& [name, value] : NamesOf(E{}))
        if (name == text) return value;
    return {};
}

/// Empty for a value without a name.
template <class E>
std::string_view EnumName(E wanted) {
    for (const auto& [name, value] : NamesOf(wanted))
        if (value == wanted) return name;
    return {};
}

}  // namespace bly
