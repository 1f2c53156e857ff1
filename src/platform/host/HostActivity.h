#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bly {

/// The activity that hosts the game on a phone: adverts, rewarded videos and three menu widgets. The game calls a
/// method by name; the host answers, when it answers at all, by calling a method by name on a scene object. Nothing
/// comes back from a call, and a call that nobody takes is ignored: `Shared<HostActivity>()`.
class HostActivity {
public:
    using Handler = std::function<void(const std::string& method, const std::vector<std::string>& args)>;

    /// Any failure is swallowed.
    void Call(const std::string& method, const std::vector<std::string>& args = {});
    /// Whoever plays the host; none leaves every call unanswered.
    void SetHandler(Handler handler, std::function<bool()> busy = {});
    void ClearHandler();
    /// The host shows something that takes the keys (a video card), so the game leaves Escape alone.
    bool Busy() const;
    /// Every call made, oldest first: what a test reads.
    const std::vector<std::string>& Calls() const { return _calls; }

private:
    Handler _handler;
    std::function<bool()> _busy;
    std::vector<std::string> _calls;
};

}  // namespace bly
