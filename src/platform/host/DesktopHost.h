#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace bly {

class UILabel;

/// Plays the host activity on a desktop, from a scene object. No advert is shown. A rewarded video is a card that
/// counts down and then calls its reward back; Escape leaves it without the reward. The page buttons open the
/// addresses of the settings ("privacyUrl", "moreGamesUrl") and are told to hide while one is empty; the support
/// mail label shows "supportMail".
class DesktopHost : public Component {
public:
    Ref<SceneObject> VideoCard;  ///< Shown while a video "plays".
    Ref<UILabel> Countdown;
    float VideoSeconds = 5;
    /// The reward callback's method name to the object that the scene gives it.
    std::map<std::string, std::string> Callbacks;

    static void Describe(Schema& s);

    bool ShowingVideo() const { return !_video.empty(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void Take(const std::string& method, const std::vector<std::string>& args);
    void Answer(const std::string& object, const std::string& method, const std::string& value);
    void EndVideo(bool rewarded);

    std::string _video;  ///< The reward callback of the video on show.
    float _left = 0;
    int64_t _endedFrame = -1;
};

}  // namespace bly
