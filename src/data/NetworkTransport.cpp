/*
 * Builds signed HTTP requests for the game server and turns its responses into JSON objects.
 * `Build` writes the request once as text, signs that text and sends it in the body or in the
 * path. `Receive` reports a failed transfer as an object with status "fail", and remembers the
 * last `ETag`.
 */
#include "data/NetworkTransport.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "data/RuTools.h"
#include "data/SaveSecrets.h"

namespace bly {
namespace {

Json HttpError(const std::string& reason) {
    return Json{{"status", "fail"}, {"error", "HTTP Error"}, {"errorLong", reason}};
}

}  // namespace

std::string NetworkTransport::EscapePath(const std::string& path) {
    std::string escaped;
    for (const char c : path) {
        // `isalnum` is undefined for negative values, which a plain `char` can hold for bytes
        // above 127.
        const auto byte = static_cast<unsigned char>(c);
        // The slash stays, so segments survive, but "?" becomes "%3F": a path cannot carry its own
        // query.
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            escaped += c;
        } else {
            escaped += fmt::format("%{:02X}", byte);
        }
    }
    return escaped;
}

std::string NetworkTransport::Signature(const std::string& json) {
    const SaveSecrets& secrets = SaveSecrets::Get();
    return RuTools::GetBase64pel(
        RuTools::GetMD5(secrets.RequestSalt + secrets.PasswordPrefix + json + secrets.RequestSalt));
}

HttpRequest NetworkTransport::Build(const std::string& server, const std::string& url, const Json* request, bool post,
                                    const std::string& etag) {
    HttpRequest http;
    http.Url = server + EscapePath(url);
    http.Headers.emplace_back("Content-Type", "text/plain");
    if (!etag.empty()) http.Headers.emplace_back("ETag", etag);
    if (!request || request->is_null()) return http;

    // Signature and payload must come from this same string, since another rendering of the
    // document could differ in its bytes.
    const std::string json = WriteJson(*request);
    const std::string signature = Signature(json);
    if (post) {
        http.Post = true;
        http.Body = "data=" + RuTools::GetBase64(json);
        http.Url += "?serial=" + signature;
    } else {
        // Keeps the payload in a path segment of its own.
        if (http.Url.empty() || http.Url.back() != '/') http.Url += '/';
        http.Url += RuTools::GetBase64pel(json) + "/" + signature + "/";
    }
    return http;
}

std::optional<Json> NetworkTransport::Receive(const HttpResponse& response) {
    if (!response.Succeeded())
        return HttpError(response.Error.empty() ? fmt::format("HTTP {}", response.Status) : response.Error);
    // Kept before the body is looked at, so an empty or malformed answer still updates it; a
    // failed response does not.
    if (const std::string etag = response.Header("ETag"); !etag.empty()) _etag = etag;
    if (response.Body.empty()) return std::nullopt;
    std::optional<Json> answer = ParseJson(response.Body);
    if (!answer || !answer->is_object()) return HttpError("the answer is not a JSON object");
    return answer;
}

}  // namespace bly
