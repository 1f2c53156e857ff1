/*
 * Picks the well-known string keys and "data" out of an answer once, at construction, so that the
 * accessors only read members.
 */
#include "data/APIResponse.h"

#include <nlohmann/json.hpp>

namespace bly {
namespace {

// A missing key and a value of another type both give none, so a numeric "status" does not count
// as success.
std::optional<std::string> Text(const Json& answer, const char* key) {
    const auto found = answer.find(key);
    if (found == answer.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace

APIResponse::APIResponse(const Json& answer, std::any context, ResponseCallback callback,
                         std::optional<APIRequest> request)
    : _dict(answer.is_object() ? answer : Json::object()),
      _context(std::move(context)),
      _request(std::move(request)),
      _callback(std::move(callback)) {
    _status = Text(*_dict, "status");
    _action = Text(*_dict, "action");
    _error = Text(*_dict, "error");
    _errorDescription = Text(*_dict, "errorLong");
    _token = Text(*_dict, "token");
    if (const auto data = _dict->find("data"); data != _dict->end()) _data = *data;
}

}  // namespace bly
