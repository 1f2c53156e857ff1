/*
 * Takes the calls that the game makes to its host and acts them out on a desktop. `OnEnable`
 * registers `Take`, which starts a video, looks up a page's address for a delayed answer, opens a
 * page or just logs the call. While `_video` is not empty, `OnUpdate` counts it down and
 * `EndVideo` closes it. Both kinds of answer leave through `Answer`, which calls a method by name
 * on a scene object.
 */
#include "platform/host/DesktopHost.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/host/HostActivity.h"
#include "platform/host/UrlLauncher.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UILabel.h"

namespace bly {
namespace {

// The host's page calls: the setting that holds each one's address, and the callback it answers with.
struct Page {
    const char* Call;
    const char* Setting;
};
constexpr Page Pages[] = {{"SetPolicy", "privacyUrl"}, {"SetMoreGame", "moreGamesUrl"}, {"SetEmail", "supportMail"}};

// The rewarded videos and the callback that each one ends in.
const std::map<std::string, std::string> Videos = {{"HelpVideo", "HelpVideo_CallBack"},
                                                   {"FuelVideo", "FuelVideo_CallBack"},
                                                   {"VideoCar", "VideoCar_CallBack"},
                                                   {"VideoCoin", "Coin_CallBack"}};

}  // namespace

void DesktopHost::Describe(Schema& s) {
    s.Field("VideoCard", &DesktopHost::VideoCard)
        .Field("Countdown", &DesktopHost::Countdown)
        .Field("VideoSeconds", &DesktopHost::VideoSeconds)
        .Field("Callbacks", &DesktopHost::Callbacks);
}

void DesktopHost::OnEnable() {
    // The second function is the busy test. It asks `life` first, because the members behind
    // `this` may be read only while the component lives. It stays true for the rest of the frame
    // in which a video ended.
    Shared<HostActivity>().SetHandler(
        WhileAlive(*this, [this](const std::string& m, const std::vector<std::string>& a) { Take(m, a); }),
        [life = Life(), this] { return life.IsAlive() && (ShowingVideo() || _endedFrame == Time().FrameCount); });
    if (VideoCard) VideoCard->SetActive(false);
}

void DesktopHost::OnDisable() {
    // A video on show is dropped without its callback; its card is hidden by the next `OnEnable`.
    Shared<HostActivity>().ClearHandler();
    _video.clear();
}

void DesktopHost::Take(const std::string& method, const std::vector<std::string>& args) {
    const Settings& settings = Shared<Settings>();
    if (const auto video = Videos.find(method); video != Videos.end()) {
        // One video at a time: a second request is ignored and gets no callback of its own.
        if (ShowingVideo()) return;
        _video = video->second;
        _left = VideoSeconds;
        if (VideoCard) VideoCard->SetActive(true);
        return;
    }
    for (const Page& page : Pages) {
        // A page call needs the object's name and the callback's name. With fewer arguments it
        // matches no page and ends at the debug line below.
        if (method != page.Call || args.size() < 2) continue;
        const std::string value = settings.GetString(page.Setting, "");
        // Answered a moment later, as a host does, so that the caller has finished its own enabling.
        After(.05f, [this, object = args[0], callback = args[1], value] {
            // The setting was read at the time of the call; an empty one is sent as "-1".
            Answer(object, callback, value.empty() ? "-1" : value);
        });
        return;
    }
    if (method == "Policy" || method == "MoreGame") {
        const std::string url = settings.GetString(method == "Policy" ? "privacyUrl" : "moreGamesUrl", "");
        if (!url.empty()) Shared<UrlLauncher>().Open(url);
        return;
    }
    Log::Debug("Host: {} shows nothing on a desktop", method);
}

void DesktopHost::Answer(const std::string& object, const std::string& method, const std::string& value) {
    SceneObject* target = FindObject(object);
    if (!target || !target->CallMethod(method, value)) Log::Debug("Host: nobody answers {}.{}", object, method);
}

void DesktopHost::OnUpdate() {
    if (!ShowingVideo()) return;
    if (Shared<Input>().KeyDown("Escape")) return EndVideo(false);
    _left -= Time().UnscaledDelta;
    // Rounding up keeps "1" on the card until the time is over: 4.2 seconds left show as 5. The
    // lower bound keeps a long last frame from showing a negative number.
    if (Countdown) Countdown->Text = std::to_string(static_cast<int>(std::ceil(std::max(_left, 0.f))));
    if (_left <= 0) EndVideo(true);
}

void DesktopHost::EndVideo(bool rewarded) {
    // The video is cleared and its card hidden before the reward is called, so a reward method
    // that asks for another video at once is accepted and its card stays up.
    const std::string callback = std::exchange(_video, {});
    _endedFrame = Time().FrameCount;  // The Escape that ended it is the host's alone.
    if (VideoCard) VideoCard->SetActive(false);
    if (!rewarded) return;
    // For example, "VideoCoin" ends in "Coin_CallBack", and `Callbacks` gives the name of the
    // object that has this method.
    const auto object = Callbacks.find(callback);
    if (object == Callbacks.end()) return Log::Debug("Host: no object takes {}", callback);
    Answer(object->second, callback, "");
}

}  // namespace bly
