/*
 * Decides each frame which rewarded-video buttons the driver sees, and holds game time while the
 * host is busy with a video. OnUpdate first settles the pause, then derives two conditions from
 * the vehicle's fuel and tilt and hands them to Offer, which touches a button only when its
 * condition changes.
 */
#include "session/ui/VideoRewardButtons.h"

#include "platform/core/Clock.h"
#include "platform/core/Shared.h"
#include "platform/host/HostActivity.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIHelper.h"
#include "session/SessionVehicle.h"
#include "session/ZoGameManager.h"

namespace bly {

void VideoRewardButtons::Describe(Schema& s) {
    s.Field("FuelVideoBtn", &VideoRewardButtons::FuelVideoBtn)
        .Field("HelpVideoBtn", &VideoRewardButtons::HelpVideoBtn)
        .Field("LowFuel", &VideoRewardButtons::LowFuel);
}

// `shown` is the caller's memory of the last state, so an unchanged condition costs nothing per
// frame. Without a button it stays false, and the offer is then not reported as made.
void VideoRewardButtons::Offer(const Ref<UIButton>& button, bool show, bool& shown) {
    if (!button || show == shown) return;
    shown = show;
    // The drive takes touches only through the registry.
    UIHelper& registry = Shared<UIHelper>();
    // Removing first, even before showing, keeps the button from being registered twice.
    registry.Remove(&button->Object());
    button->Object().SetActive(show);
    if (show) registry.Add(&button->Object());
}

void VideoRewardButtons::OnUpdate() {
    const bool playing = Shared<HostActivity>().Busy();
    // The video holds the game as a phone's would; the session's reward resumes it, and so does a skipped video.
    if (playing && !_paused) {
        // Remembers that this component stopped the clock. Time is written only when playback
        // starts or ends, so a scale set elsewhere in between is not overwritten every frame.
        _paused = true;
        Time().Scale = 0;
    } else if (!playing && _paused) {
        _paused = false;
        Time().Scale = 1;
    }
    const ZoGameManager* session = ZoGameManager::Instance();
    // Until the session is ready there is no vehicle to judge, and both offers are withdrawn
    // below.
    const SessionVehicle* vehicle = session && session->IsReady() ? session->Vehicle() : nullptr;
    bool lowFuel = false, stranded = false;
    // A tank without capacity would otherwise read as dry. While a video plays, both buttons are
    // hidden too.
    if (vehicle && vehicle->TankCapacity() > 0 && !playing) {
        // With a capacity of 60 and LowFuel at .25, the offer appears below 15; exactly 15 is not
        // low yet.
        lowFuel = vehicle->FuelLevel() < LowFuel * vehicle->TankCapacity();
        // The dot product is the cosine of the tilt: 45° gives about .71 and counts as upright,
        // 70° gives about .34 and counts as stranded.
        stranded = vehicle->FuelLevel() <= 0 || Dot(vehicle->Object().Up(), Axis::Up) < UprightCos;
    }
    Offer(FuelVideoBtn, lowFuel, _fuel);
    Offer(HelpVideoBtn, stranded, _help);
}

void VideoRewardButtons::OnDisable() {
    // Once disabled, OnUpdate no longer notices the end of the video, and the game would stay
    // stopped.
    if (_paused) Time().Scale = 1;
    _paused = false;
}

}  // namespace bly
