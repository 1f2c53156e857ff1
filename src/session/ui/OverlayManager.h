#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace bly {

class Camera;
class TweenAlpha;
class UILabel;

/// The drive's full-screen fader: a black overlay over the whole HUD, faded out and in around every step that
/// changes the scene around the vehicle, with a one-line caption while it shows. One a scene: `Instance()`.
///
/// It does one fade at a time: a request while the overlay tween has a finish handler is dropped. So that nothing the
/// player paid for is lost that way, the overlay takes every new touch and key while it shows, and the session waits
/// with its own fades until `IsBusy` is false (`WhenIdle`).
class OverlayManager : public Component {
public:
    using Callback = std::function<void()>;

    /// The caption stage: what the next fades tell about the patient.
    enum Stage { None = 0, ToHospital = 1, ToTheatre = 3 };

    bool b = false;           ///< The patient-loading caption is on.
    int x = 0;                ///< A `Stage`; other values leave the caption as it is.
    bool a = false;           ///< A patient trip is under way.
    Ref<TweenAlpha> Overlay;  ///< From opaque (1) to clear (0).
    /// The patient caption, written every frame; the label of the overlay's second child when unset.
    Ref<UILabel> Caption;
    /// The loading progress (`SetText`); the first label under the overlay when unset. A label of its own, so the
    /// caption's every-frame update does not wipe it.
    Ref<UILabel> Progress;

    static void Describe(Schema& s);
    static OverlayManager* Instance();

    /// Fade to black, run `callback`, fade back, run `completed`.
    void DoCycle(Callback callback, Callback completed = {});
    /// Fade to black and stay there, then run `callback`.
    void DoFadeOut(Callback callback);
    /// From black to clear, then run `completed`.
    void DoFadeIn(Callback completed);
    /// Black at once; it registers no handler, so a fade may follow at once.
    void SetBlack();
    /// The overlay is up: a fade runs, or the screen is black.
    bool IsPlaying() const;
    /// A fade runs: a new one would be dropped.
    bool IsBusy() const;
    /// Runs `action` now when no fade runs, else as soon as the fader is idle, in the order asked.
    void WhenIdle(Callback action);
    /// The progress text: `Progress`, or the first label under the overlay, inactive ones too.
    void SetText(const std::string& text);
    /// Puts the caption back to none: the reward and message dialogs' answers.
    void ClearCaption() {
        x = None;
        b = false;
    }

    static constexpr const char* LoadingCaption = "正在将病人抬上救护车";
    static constexpr const char* ToHospitalCaption = "正在将病人送往医院";
    static constexpr const char* ToTheatreCaption = "正在将病人送往手术室";

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void Begin(bool toBlack);
    void OnFadeOutCompleted();
    void OnFadeInCompleted();
    Routine FadeInNextFrame();
    UILabel* CaptionLabel() const;
    UILabel* ProgressLabel() const;
    void RunWaiting();
    void CoverView();

    Callback _callback;
    Callback _completed;
    bool _cycle = true;
    uint64_t _handler = 0;  ///< The tween's finish handler while a fade runs; 0 for none.
    bool _pendingFadeIn = false;
    std::vector<Callback> _waiting;
    Ref<Camera> _covered;  ///< The main camera, told whether the black overlay hides all it would draw.
};

}  // namespace bly
