#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bly {

struct HttpRequest {
    std::string Url;
    bool Post = false;
    std::string Body;  ///< Sent only with a POST.
    std::vector<std::pair<std::string, std::string>> Headers;
    double TimeoutSeconds = 30;
    /// An answer longer than this is cut off and the transfer fails: a server cannot fill the memory.
    size_t MaxBodyBytes = 4 << 20;
};

struct HttpResponse {
    bool Done = false;
    int Status = 0;     ///< The HTTP status; 0 when no answer came.
    std::string Error;  ///< Why the transfer failed; empty when it did not.
    std::string Body;
    std::map<std::string, std::string> Headers;  ///< Names in lower case; the last of repeated ones.

    /// Finished with an answer whose status is below 400.
    bool Succeeded() const { return Done && Error.empty() && Status > 0 && Status < 400; }
    /// The header of that name in any case, or empty.
    std::string Header(std::string_view name) const;
};

/// One request in flight. Dropping the handle does not stop it; `Cancel` does.
class HttpTransfer {
public:
    bool IsDone() const;
    /// Complete once `IsDone`.
    const HttpResponse& Response() const;
    void Cancel();

private:
    friend class HttpClient;
    struct State;

    std::shared_ptr<State> _state;
};

/// HTTP over libcurl that never blocks a frame: `Start` queues a transfer and `Poll`, called once a frame, moves every
/// transfer on as far as it can without waiting. `Shared<HttpClient>()`.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;

    HttpTransfer Start(HttpRequest request);
    void Poll();
    /// Transfers not yet finished.
    size_t Pending() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace bly
