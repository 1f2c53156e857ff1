/*
 * Passes named calls to a single replaceable handler and keeps a log of their names.
 */
#include "platform/host/HostActivity.h"

#include <exception>

#include "platform/core/Log.h"

namespace bly {

void HostActivity::Call(const std::string& method, const std::vector<std::string>& args) {
    // Recorded before the handler is looked at, so calls that nobody takes or that fail are listed
    // too.
    _calls.push_back(method);
    if (!_handler) return Log::Debug("Host: no one takes {}", method);
    try {
        _handler(method, args);
    } catch (const std::exception& error) {
        Log::Debug("Host: {} failed: {}", method, error.what());
    }
}

void HostActivity::SetHandler(Handler handler, std::function<bool()> busy) {
    _handler = std::move(handler);
    _busy = std::move(busy);
}

void HostActivity::ClearHandler() {
    _handler = {};
    _busy = {};
}

bool HostActivity::Busy() const {
    // Without a busy test the host counts as not busy.
    return _busy && _busy();
}

}  // namespace bly
