#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "data/JsonBox.h"
#include "platform/core/Json.h"

namespace bly {

class APIResponse;
/// Receives the one answer of a request.
using ResponseCallback = std::function<void(APIResponse&)>;

/// A request as sent, kept so that it can be sent again.
class APIRequest {
public:
    APIRequest(std::string url, const Json& data, bool post) : _url(std::move(url)), _data(data), _post(post) {}

    const std::string& Url() const { return _url; }
    /// As sent, with "pel" and "rc".
    const Json& Data() const { return *_data; }
    bool Post() const { return _post; }

private:
    std::string _url;
    JsonBox _data;
    bool _post;
};

/// The answer to a request: "status" ("ok" or "fail"), the answer's own keys at top level and, on most failures,
/// "error".
class APIResponse {
public:
    /// A value that is not an object counts as an empty answer.
    APIResponse(const Json& answer, std::any context, ResponseCallback callback,
                std::optional<APIRequest> request = std::nullopt);

    const Json& Dict() const { return *_dict; }
    const std::optional<std::string>& Status() const { return _status; }
    const std::optional<std::string>& Action() const { return _action; }
    const std::optional<std::string>& Error() const { return _error; }
    const std::optional<std::string>& ErrorDescription() const { return _errorDescription; }
    /// The value of "data"; null for none.
    const Json& Data() const { return *_data; }
    const std::optional<std::string>& Token() const { return _token; }
    const std::any& Context() const { return _context; }
    /// Set only on the failures that the client makes itself ("Unimplemented", "HTTP Error").
    const std::optional<APIRequest>& Request() const { return _request; }
    const ResponseCallback& Callback() const { return _callback; }

    bool IsResponseSuccess() const { return _status == "ok"; }

private:
    JsonBox _dict;
    std::optional<std::string> _status, _action, _error, _errorDescription, _token;
    JsonBox _data;
    std::any _context;
    std::optional<APIRequest> _request;
    ResponseCallback _callback;
};

}  // namespace bly
