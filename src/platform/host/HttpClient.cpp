/*
 * Runs HTTP requests through curl's multi interface without blocking the caller. `Start` queues a
 * request and returns a transfer that shares its `State` with the client's `Running` list. Data
 * moves only inside `Poll`, where curl calls `OnBody` and `OnHeader` and ended transfers are
 * marked done, so `Poll` has to be called repeatedly. Failures of every kind arrive in the
 * response's `Error`.
 */
#include "platform/host/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

namespace bly {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // `tolower` is undefined for negative values, hence the unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// The result points into the caller's text and is valid only as long as that text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string HttpResponse::Header(std::string_view name) const {
    // `OnHeader` stores the names in lower case, so any spelling finds them. A missing header and
    // an empty one both answer an empty string.
    const auto found = Headers.find(Lower(name));
    return found == Headers.end() ? std::string{} : found->second;
}

// Everything that one transfer needs while it runs. Curl holds raw pointers to this object, its
// error buffer and the request body, so it must stay in place while the handle is in use; the
// `Running` list keeps it alive.
struct HttpTransfer::State {
    HttpRequest Request;
    HttpResponse Response;
    CURL* Easy = nullptr;
    curl_slist* HeaderList = nullptr;
    char ErrorText[CURL_ERROR_SIZE] = {};
    bool Cancelled = false;
    bool TooLong = false;

    ~State() {
        // The handle goes first because it still refers to the header list.
        if (Easy) curl_easy_cleanup(Easy);
        if (HeaderList) curl_slist_free_all(HeaderList);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        State& state = *static_cast<State*>(self);
        // With a limit of 1000 and 900 bytes held, a block of 200 is refused whole, while one of
        // 100 still fits.
        if (state.Response.Body.size() + size * count > state.Request.MaxBodyBytes) {
            state.TooLong = true;
            return 0;  // stops the transfer
        }
        state.Response.Body.append(data, size * count);
        return size * count;
    }
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        const std::string_view line(data, size * count);
        const size_t colon = line.find(':');
        // The status line usually has no colon and is skipped. Only the first colon splits, so a
        // value may contain more of them. A repeated name keeps its last value.
        if (colon != std::string_view::npos)
            static_cast<State*>(self)->Response.Headers[Lower(Trim(line.substr(0, colon)))] =
                std::string(Trim(line.substr(colon + 1)));
        return size * count;
    }
};

bool HttpTransfer::IsDone() const {
    // An empty transfer counts as done, so waiting for it ends at once.
    return !_state || _state->Response.Done;
}

const HttpResponse& HttpTransfer::Response() const {
    static const HttpResponse none{.Done = true, .Error = "no transfer"};
    return _state ? _state->Response : none;
}

void HttpTransfer::Cancel() {
    // Only marks the transfer; the next `Poll` ends it, and until then `IsDone` stays false.
    if (_state && !_state->Response.Done) _state->Cancelled = true;
}

struct HttpClient::Impl {
    CURLM* Multi = nullptr;
    std::vector<std::shared_ptr<HttpTransfer::State>> Running;

    void Finish(HttpTransfer::State& state, CURLcode result) {
        curl_multi_remove_handle(Multi, state.Easy);
        long status = 0;
        curl_easy_getinfo(state.Easy, CURLINFO_RESPONSE_CODE, &status);
        state.Response.Status = static_cast<int>(status);
        // Tested before the result, since curl reports the refused block only as a write error.
        // Other failures keep the part of the body that arrived.
        if (state.TooLong) {
            state.Response.Body.clear();
            state.Response.Error = "the answer is longer than " + std::to_string(state.Request.MaxBodyBytes) + " bytes";
        } else if (result != CURLE_OK) {
            state.Response.Error = state.ErrorText[0] ? state.ErrorText : curl_easy_strerror(result);
        }
        state.Response.Done = true;
    }
};

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _impl->Multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Handles have to leave the multi handle before it is cleaned up.
    for (const auto& state : _impl->Running) curl_multi_remove_handle(_impl->Multi, state->Easy);
    _impl->Running.clear();
    curl_multi_cleanup(_impl->Multi);
    curl_global_cleanup();
}

HttpTransfer HttpClient::Start(HttpRequest request) {
    auto state = std::make_shared<HttpTransfer::State>();
    state->Request = std::move(request);
    HttpTransfer transfer;
    transfer._state = state;

    state->Easy = curl_easy_init();
    if (!state->Easy || !_impl->Multi) {
        // A failed start also comes back as a finished transfer, so callers have one way to learn
        // of errors.
        state->Response.Error = "the HTTP client could not start";
        state->Response.Done = true;
        return transfer;
    }
    CURL* easy = state->Easy;
    const HttpRequest& r = state->Request;
    curl_easy_setopt(easy, CURLOPT_URL, r.Url.c_str());
    // Keeps curl from using signals for its timeouts.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state->ErrorText);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.TimeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::State::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, state.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::State::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, state.get());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (r.Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Curl does not copy this body, so the pointer must lead into `state->Request`. The
        // explicit size allows zero bytes in it.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.Body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.Body.size()));
    }
    for (const auto& [name, value] : r.Headers)
        state->HeaderList = curl_slist_append(state->HeaderList, (name + ": " + value).c_str());
    if (state->HeaderList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state->HeaderList);

    if (curl_multi_add_handle(_impl->Multi, easy) != CURLM_OK) {
        state->Response.Error = "the HTTP request could not be queued";
        state->Response.Done = true;
        return transfer;
    }
    // The client and the returned transfer now each hold the state, so the request goes on even if
    // the caller drops its transfer.
    _impl->Running.push_back(std::move(state));
    return transfer;
}

void HttpClient::Poll() {
    // Cancelled transfers leave before curl runs again, so they receive no more data.
    for (const auto& state : _impl->Running) {
        if (!state->Cancelled) continue;
        curl_multi_remove_handle(_impl->Multi, state->Easy);
        state->Response.Error = "cancelled";
        state->Response.Done = true;
    }
    int running = 0;
    if (curl_multi_perform(_impl->Multi, &running) != CURLM_OK) Log::Error("HttpClient: the transfers failed");
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_impl->Multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        for (const auto& state : _impl->Running)
            if (state->Easy == message->easy_handle) _impl->Finish(*state, message->data.result);
    }
    // Removal waits until the loops over `Running` are over. A caller's transfer can still read
    // the response afterwards.
    std::erase_if(_impl->Running, [](const auto& state) { return state->Response.Done; });
}

size_t HttpClient::Pending() const {
    // A cancelled or finished transfer is counted until a `Poll` removes it.
    return _impl->Running.size();
}

}  // namespace bly
