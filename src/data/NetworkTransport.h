#pragma once

#include <optional>
#include <string>

#include "platform/core/Json.h"
#include "platform/host/HttpClient.h"

namespace bly {

/// The request client's way to a remote game server that speaks the same API. Nothing in the game starts it: every
/// request is answered by the local game server.
class NetworkTransport {
public:
    /// The signed HTTP request for an API request: a GET with the request and its signature in the path, or a POST
    /// with the request in the body and the signature in the query. With no request, a plain GET of the path.
    static HttpRequest Build(const std::string& server, const std::string& url, const Json* request, bool post,
                             const std::string& etag);
    /// Base64 (with "~" for "/") of the digest of salt + password prefix + json + salt.
    static std::string Signature(const std::string& json);
    /// Percent-escapes everything but unreserved characters and "/".
    static std::string EscapePath(const std::string& path);

    /// The answer for a finished transfer: none for an empty text, "HTTP Error" for a failed transfer or a text that
    /// is not a JSON object. Remembers the answer's "ETag".
    std::optional<Json> Receive(const HttpResponse& response);
    const std::string& ETag() const { return _etag; }

private:
    std::string _etag;
};

}  // namespace bly
