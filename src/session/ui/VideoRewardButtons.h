#pragma once

#include "platform/scene/Component.h"

namespace bly {

class UIButton;

/// The drive's rewarded-video buttons: the free tank shows while the fuel runs low, free roadside help while the
/// vehicle is stranded (its tank dry, or lying on its side or roof). The scene binds their clicks to the session.
/// While the host plays a video the game stands still, and it runs on when the video ends, watched or skipped.
class VideoRewardButtons : public Component {
public:
    static constexpr float UprightCos = .5f;  ///< The vehicle's up axis within 60° of the vertical.

    Ref<UIButton> FuelVideoBtn, HelpVideoBtn;
    float LowFuel = .25f;  ///< Fraction of the tank below which the free tank is offered.

    static void Describe(Schema& s);

    bool OffersFuel() const { return _fuel; }
    bool OffersHelp() const { return _help; }

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Offer(const Ref<UIButton>& button, bool show, bool& shown);

    bool _fuel = false, _help = false;
    bool _paused = false;
};

}  // namespace bly
