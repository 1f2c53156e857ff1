/*
 * Runs full-screen fades one at a time on a single alpha tween, whose forward run clears the
 * screen and whose reverse run blackens it. Begin starts the tween and keeps its finish handler in
 * _handler; that handler leads to OnFadeOutCompleted or OnFadeInCompleted, which run the caller's
 * callbacks, release the handler and start waiting actions once the fader is idle. A full cycle
 * passes from the first to the second through a routine that waits for the end of the frame. Every
 * update also refreshes the caption and the main camera's covered mark.
 */
#include "session/ui/OverlayManager.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UILabel.h"

namespace bly {

void OverlayManager::Describe(Schema& s) {
    s.Required("Overlay", &OverlayManager::Overlay)
        .Field("Caption", &OverlayManager::Caption)
        .Field("Progress", &OverlayManager::Progress);
}

OverlayManager* OverlayManager::Instance() {
    return Current<OverlayManager>().Get();
}

void OverlayManager::OnCreate() {
    Current<OverlayManager>() = Ref<OverlayManager>(this, Life());
    _cycle = true;
    b = false;
}

void OverlayManager::OnDestroy() {
    if (Current<OverlayManager>().Get() == this) Current<OverlayManager>() = {};
    // No later update of this fader would take the mark off, so the camera is released here.
    if (Camera* camera = _covered.Get()) camera->Covered = false;
}

// While the overlay is black the town behind it is not drawn: through a load that is hundreds of frames of the whole
// town and its sky shaded for nothing.
void OverlayManager::CoverView() {
    Camera* main = Camera::Main();
    // The main camera can change between updates. The former one loses its mark here, because from
    // now on only the new one is updated.
    if (Camera* before = _covered.Get(); before && before != main) before->Covered = false;
    _covered = main;
    // At a value of 0.99 the town still shows through, so only a fully opaque, active overlay
    // counts as cover.
    if (main) main->Covered = Overlay && Overlay->Object().IsActive() && Overlay->Value() >= 1;
}

bool OverlayManager::IsPlaying() const {
    return Overlay && Overlay->Object().IsActive();
}

bool OverlayManager::IsBusy() const {
    return _handler != 0 || _pendingFadeIn;
}

void OverlayManager::WhenIdle(Callback action) {
    // The queue must be empty too, to keep the order: if A runs from RunWaiting while B waits, an
    // action C that A passes in goes behind B.
    if (!IsBusy() && _waiting.empty()) {
        if (action) action();
        return;
    }
    _waiting.push_back(std::move(action));
}

void OverlayManager::RunWaiting() {
    // One at a time: a waiting action that starts a fade keeps the rest waiting for its end.
    while (!_waiting.empty() && !IsBusy()) {
        // Taken out of the queue before the call, because the action may add to _waiting itself.
        Callback next = std::move(_waiting.front());
        _waiting.erase(_waiting.begin());
        if (next) next();
    }
}

void OverlayManager::Begin(bool toBlack) {
    Overlay->Object().SetActive(true);
    Overlay->ClearOnFinished();
    // Towards opaque is the tween's reverse; each fade starts from its own end.
    Overlay->Play(!toBlack);
    Overlay->ResetToBeginning();
    _handler = Overlay->SetOnFinished(*this, [this, toBlack] {
        if (toBlack)
            OnFadeOutCompleted();
        else
            OnFadeInCompleted();
    });
}

void OverlayManager::DoCycle(Callback callback, Callback completed) {
    if (IsBusy()) return;
    _cycle = true;
    _callback = std::move(callback);
    _completed = std::move(completed);
    Begin(true);
    // Each accepted cycle clears b, so a caller that wants the loading caption has to set it after
    // this call.
    b = false;
    Log::Debug("DoCycle");
}

void OverlayManager::DoFadeOut(Callback callback) {
    if (IsBusy()) return;
    _cycle = false;
    _callback = std::move(callback);
    Begin(true);
}

void OverlayManager::DoFadeIn(Callback completed) {
    if (IsBusy()) return;
    _callback = {};
    _completed = std::move(completed);
    Begin(false);
}

void OverlayManager::SetBlack() {
    Overlay->SetEnabled(false);
    Overlay->Object().SetActive(true);
    Overlay->SetValue(1);
}

void OverlayManager::OnFadeOutCompleted() {
    // _handler is still set, so the fader is busy and a fade that the callback asks for directly
    // is dropped; WhenIdle keeps such a request.
    if (Callback callback = std::exchange(_callback, {})) callback();
    Overlay->RemoveOnFinished(_handler);
    _handler = 0;
    if (_cycle) {
        // The fade-in starts a frame later, so that what the callback changed is never seen half done.
        _pendingFadeIn = true;
        // _handler is already 0, so the flag set above keeps IsBusy true until the routine has
        // registered the next handler.
        StartRoutine(FadeInNextFrame());
        return;
    }
    RunWaiting();
}

Routine OverlayManager::FadeInNextFrame() {
    co_await Wait::EndOfFrame;
    _pendingFadeIn = false;
    if (Overlay) {
        _handler = Overlay->SetOnFinished(*this, [this] { OnFadeInCompleted(); });
        // The fade-out has left the tween at its opaque end, so it runs forward without a rewind.
        Overlay->PlayForward();
    }
}

void OverlayManager::OnFadeInCompleted() {
    if (_completed) _completed();
    Overlay->RemoveOnFinished(_handler);
    _handler = 0;
    // Comes before RunWaiting, since a waiting action may start a fade that activates the overlay
    // again.
    Overlay->Object().SetActive(false);
    // When b is on and x is None, the end of this fade turns b off and sets ToHospital, the
    // caption for the next fade. From another stage x goes back to None.
    if (b) {
        b = false;
        x = x == None ? ToHospital : None;
    }
    Log::Debug("OnFadeInCompleted");
    RunWaiting();
}

UILabel* OverlayManager::CaptionLabel() const {
    if (Caption) return Caption.Get();
    if (!Overlay || Overlay->Object().Children().size() < 2) return nullptr;
    return Overlay->Object().Children()[1]->Get<UILabel>();
}

UILabel* OverlayManager::ProgressLabel() const {
    if (Progress) return Progress.Get();
    return Overlay ? Overlay->Object().GetInChildren<UILabel>(true) : nullptr;
}

void OverlayManager::SetText(const std::string& text) {
    if (UILabel* label = ProgressLabel()) label->Text = text;
}

void OverlayManager::OnUpdate() {
    CoverView();
    UILabel* label = CaptionLabel();
    if (!label) return;
    // While b is on it hides the stage in x, which takes effect once b is off.
    if (b)
        label->Text = LoadingCaption;
    else if (x == None)
        label->Text.clear();
    else if (x == ToTheatre)
        label->Text = ToTheatreCaption;
    else if (x == ToHospital)
        label->Text = ToHospitalCaption;
}

}  // namespace bly
