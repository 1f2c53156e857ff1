/*
 * Shows modal dialogs one after another and slides one-line toasts in and out. AddMessage queues a
 * dialog, UpdateMessages stops game time and hands the front entry to the dialog's Show, and the
 * dialog's closed callback leads back to UpdateMessages until the queue is empty and time runs
 * again. Toasts form a separate loop that leaves the time scale alone: Add feeds ShowMessage, a
 * timer leads to HideMessage, and the end of the slide-out calls ShowMessage for the next text.
 */
#include <nlohmann/json.hpp>

#include "session/ui/MessageManager.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Shared.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UIHelper.h"
#include "platform/ui/UILabel.h"
#include "session/ui/OverlayManager.h"

namespace bly {

// The dialog

void MessageUI::Describe(Schema& s) {
    s.Field("Title", &MessageUI::Title).Field("Message", &MessageUI::Message).Field("OkLabel", &MessageUI::OkLabel);
    s.Method("OnOk", &MessageUI::OnOk);
}

TweenAlpha* MessageUI::Tween() const {
    return Get<TweenAlpha>();
}

bool MessageUI::IsShowing() const {
    return Object().IsActive() && IsEnabled();
}

void MessageUI::Show(const std::string& title, const std::string& message, Callback okCallback,
                     Callback onClosedCallback, const std::string& oktext) {
    _done = false;
    // Saves the label's text before the first message overwrites it. A message with an empty
    // oktext that follows one with its own button text thus gets the saved text back.
    if (!_haveDefault && OkLabel) {
        _defaultOkLabel = OkLabel->Text;
        _haveDefault = true;
    }
    _okCallback = std::move(okCallback);
    _closedCallback = std::move(onClosedCallback);
    if (Title) Title->Text = title;
    if (Message) Message->Text = message;
    if (OkLabel) OkLabel->Text = oktext.empty() ? _defaultOkLabel : oktext;
    Object().SetActive(true);
    if (TweenAlpha* tween = Tween()) {
        // Removes the finish handler that Hide sets; left in place, it could deactivate the dialog
        // at the end of this fade-in. The direction is set before the rewind, so that the rewind
        // goes to the start of the forward run.
        tween->ClearOnFinished();
        tween->PlayForward();
        tween->ResetToBeginning();
    }
    Shared<UIHelper>().AddAll(Object(), true);
}

void MessageUI::OnOk() {
    if (OverlayManager* fader = OverlayManager::Instance()) fader->ClearCaption();
    if (_done) return;
    // Runs while the dialog still counts as showing, so a message added by this callback waits in
    // the queue until the dialog has closed.
    if (_okCallback) _okCallback();
    Hide();
}

// _done is set at once, but with a tween the object stays active until the fade-out ends. Until
// then another press of OK runs no callback and IsShowing stays true.
void MessageUI::Hide() {
    Shared<UIHelper>().RemoveAll(Object());
    _done = true;
    const auto closed = [this] {
        Object().SetActive(false);
        // Called through a copy, because the manager's callback may show the next message, and
        // Show assigns _closedCallback while this call is still running.
        if (Callback after = _closedCallback) after();
    };
    TweenAlpha* tween = Tween();
    if (!tween) {
        closed();
        return;
    }
    tween->SetOnFinished(*this, closed);
    tween->PlayReverse();
}

// The queue

void MessageManager::Describe(Schema& s) {
    s.Required("Message", &MessageManager::Message);
}

MessageManager* MessageManager::Instance() {
    return Current<MessageManager>().Get();
}

void MessageManager::OnCreate() {
    Current<MessageManager>() = Ref<MessageManager>(this, Life());
}

void MessageManager::OnDestroy() {
    if (Current<MessageManager>().Get() == this) Current<MessageManager>() = {};
    _messages.clear();
}

// A repeat is dropped together with its callback. With A and B waiting, another A is dropped, but
// another B is queued.
void MessageManager::AddMessage(const std::string& message, const std::string& /*title*/, Callback callback,
                                const std::string& oktext) {
    // The one on screen has left the queue: only the first one waiting counts as a repeat.
    if (!_messages.empty() && _messages.front().message == message) return;
    _messages.push_back({FixedTitle, message, oktext, std::move(callback)});
    UpdateMessages();
}

void MessageManager::UpdateMessages() {
    // AddMessage calls this after a push, so an empty queue is met only from the dialog's closed
    // callback, when the last message is gone.
    if (_messages.empty()) {
        Time().Scale = 1;
        return;
    }
    // A dialog that is fading out is still active and also holds the next message back; its closed
    // callback calls this method again.
    if (Message && Message->IsShowing()) return;
    if (!Message) return;
    Time().Scale = 0;
    MessageData next = std::move(_messages.front());
    _messages.erase(_messages.begin());
    Message->Show(next.title, next.message, std::move(next.callback), WhileAlive(*this, [this] { UpdateMessages(); }),
                  next.oktext);
}

// Toasts

void RuNotification::Describe(Schema& s) {
    s.Field("Placement", &RuNotification::Placement).Field("HiddenOffset", &RuNotification::HiddenOffset);
}

void RuNotification::OnCreate() {
    Init();
}

void RuNotification::Init() {
    if (_init) return;
    _init = true;
    _label = Object().GetInParents<UILabel>();
    _tween = Object().GetInParents<TweenPosition>();
}

void RuNotification::OnStart() {
    Init();
    _displayPosition = Object().LocalPosition();
    const float sign = Placement == ENotificationPlacement::eTop ? 1.f : -1.f;
    // With a read position at y 0.5 and an offset of 0.4, a top toast hides at 0.9 and a bottom
    // one at 0.1.
    const Vec3 hidden = _displayPosition + Vec3{0, sign * HiddenOffset, 0};
    if (_tween) {
        _tween->From = hidden;
        _tween->To = _displayPosition;
        _tween->Play(true);
        _tween->ResetToBeginning();
        _tween->SetEnabled(false);
    }
    if (_messages.empty() && !_timer.IsActive()) Object().SetActive(false);
}

void RuNotification::OnDestroy() {
    _timer.Cancel();
}

// The timer runs from the start of the slide-in to the start of the slide-out, so a toast that is
// sliding out is no longer reported, though the label still holds its text.
std::string RuNotification::Showing() const {
    return _timer.IsActive() && _label ? _label->Text : std::string();
}

void RuNotification::Add(const std::string& text, bool queue) {
    Init();
    // The label keeps its text until the slide-out ends, so a text that is just leaving counts as
    // a repeat too.
    if ((_label && _label->Text == text && Object().IsActive()) ||
        std::find(_messages.begin(), _messages.end(), text) != _messages.end())
        return;
    if (queue) {
        _messages.push_back(text);
    } else {
        // The waiting texts are given up for this one. If a toast's timer runs, its slide-out
        // starts now and the finish handler in HideMessage shows the new text.
        _messages.clear();
        _messages.push_back(text);
        if (_timer.IsActive()) {
            _timer.Cancel();
            HideMessage();
            return;
        }
    }
    ShowMessage();
}

// True means that a toast is up, whether it was there already or has just been started; on false,
// HideMessage clears the label and deactivates the object.
bool RuNotification::ShowMessage() {
    if (_timer.IsActive()) return true;
    if (_messages.empty()) return false;
    _timer = After(ShowSeconds, [this] { HideMessage(); });
    const std::string text = _messages.front();
    _messages.erase(_messages.begin());
    Object().SetActive(true);
    if (_label) _label->Text = text;
    if (_tween) {
        _tween->ClearOnFinished();
        _tween->PlayForward();
    }
    return true;
}

void RuNotification::HideMessage() {
    const auto hidden = [this] {
        if (!ShowMessage()) {
            if (_label) _label->Text.clear();
            Object().SetActive(false);
        }
    };
    if (!_tween) {
        hidden();
        return;
    }
    _tween->SetOnFinished(*this, hidden);
    _tween->PlayReverse();
}

// Puts the label back at its hidden position without a slide. Texts left waiting are not started
// from here, which is why Withdraw calls ShowMessage afterwards.
void RuNotification::CancelActiveMessage(bool clearQueue) {
    if (_timer.IsActive()) {
        _timer.Cancel();
        if (_tween) {
            _tween->ClearOnFinished();
            _tween->Play(true);
            _tween->ResetToBeginning();
            _tween->SetEnabled(false);
        }
        if (_label) _label->Text.clear();
        Object().SetActive(false);
    }
    if (clearQueue) _messages.clear();
}

void RuNotification::Withdraw(const std::string& text) {
    std::erase(_messages, text);
    if (Showing() != text) return;
    CancelActiveMessage(false);
    ShowMessage();
}

}  // namespace bly
