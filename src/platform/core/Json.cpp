#include "platform/core/Json.h"

#include <fmt/format.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace bly {
namespace {

constexpr int MaxDepth = 200;  ///< Deeper documents are refused before they can exhaust the stack.

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    int depth = 0;
    bool tooDeep = false;
    const Json::parser_callback_t watch = [&](int level, Json::parse_event_t event, Json&) {
        if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
            depth = level;
            if (level > MaxDepth) tooDeep = true;
        }
        return !tooDeep;
    };
    try {
        Json value = Json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/true, /*ignore_comments=*/true);
        if (tooDeep) {
            if (error) *error = fmt::format("nested deeper than {} levels", MaxDepth);
            return std::nullopt;
        }
        return value;
    } catch (const Json::exception& failure) {
        if (error) *error = tooDeep ? fmt::format("nested deeper than {} levels", MaxDepth) : failure.what();
        return std::nullopt;
    }
}

std::string WriteJson(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

double JsonNumber(float value) {
    // fmt writes the shortest digits that read back as the same float.
    return std::strtod(fmt::format("{}", value).c_str(), nullptr);
}

}  // namespace bly
