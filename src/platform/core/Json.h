#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace bly {

/// Keeps its keys in the order they were added. Headers see only this name; sources include <nlohmann/json.hpp>.
using Json = nlohmann::ordered_json;

/// None for a text that is not JSON or is nested absurdly deep, with the reason in `error`. Comments are allowed.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);
/// Never throws: bad UTF-8 is replaced. Compact unless `indent` is 0 or more.
std::string WriteJson(const Json& value, int indent = -1);
/// The double that is written with the float's shortest digits: 0.1, not 0.10000000149.
double JsonNumber(float value);

}  // namespace bly
