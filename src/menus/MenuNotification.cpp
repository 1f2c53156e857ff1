/*
 * Shows timed toasts from a queue, and separately one modal message. Add either shows a text at
 * once or queues it, and OnUpdate counts the toast down, then shows the next or fades the panel
 * out. A non-empty `_showing` marks a toast as running, and the message shares no state with the
 * toasts.
 */
#include "menus/MenuNotification.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UILabel.h"

namespace bly {

void MenuNotification::Describe(Schema& s) {
    s.Field("ToastPanel", &MenuNotification::ToastPanel)
        .Field("ToastText", &MenuNotification::ToastText)
        .Field("MessagePanel", &MenuNotification::MessagePanel)
        .Field("MessageText", &MenuNotification::MessageText)
        .Field("MessageOkText", &MenuNotification::MessageOkText)
        .Field("ToastSeconds", &MenuNotification::ToastSeconds)
        .Method("OnMessageOk", &MenuNotification::OnMessageOk);
}

void MenuNotification::Add(const std::string& text, bool queue) {
    Log::Debug("Toast: {}", text);
    // A queued toast waits only if another is running; otherwise it shows at once.
    if (queue && !_showing.empty()) {
        _queue.push_back(text);
        return;
    }
    if (!queue) _queue.clear();
    Show(text);
}

void MenuNotification::Show(const std::string& text) {
    _showing = text;
    _left = ToastSeconds;
    if (ToastText) ToastText->Text = text;
    if (ToastPanel) {
        ToastPanel->SetActive(true);
        if (auto* fade = ToastPanel->Get<TweenAlpha>()) {
            // The previous toast may still be fading out with a handler that switches the panel
            // off, so that handler is removed before the new fade starts.
            fade->ClearOnFinished();
            fade->Sample(0);
            fade->PlayForward();
        }
    }
}

void MenuNotification::CancelActiveMessage(bool dropQueued) {
    if (dropQueued) _queue.clear();
    _showing.clear();
    _left = 0;
    if (ToastPanel) ToastPanel->SetActive(false);
}

void MenuNotification::OnUpdate() {
    if (_showing.empty()) return;
    // Unscaled time keeps toasts running out even when game time is slowed or stopped.
    _left -= Time().UnscaledDelta;
    if (_left > 0) return;
    if (!_queue.empty()) {
        const std::string next = _queue.front();
        _queue.pop_front();
        Show(next);
        return;
    }
    _showing.clear();
    if (!ToastPanel) return;
    if (auto* fade = ToastPanel->Get<TweenAlpha>()) {
        fade->SetOnFinished(*this, [this] {
            // Checked again when the fade ends, since a new toast may have started meanwhile and
            // needs the panel.
            if (_showing.empty() && ToastPanel) ToastPanel->SetActive(false);
        });
        fade->PlayReverse();
    } else {
        ToastPanel->SetActive(false);
    }
}

void MenuNotification::Message(const std::string& text, const std::string& okText, std::function<void()> onOk) {
    Log::Debug("Message: {}", text);
    if (MessageText) MessageText->Text = text;
    if (MessageOkText) MessageOkText->Text = okText;
    _onOk = std::move(onOk);
    if (MessagePanel) MessagePanel->SetActive(true);
}

bool MenuNotification::MessageShown() const {
    return MessagePanel && MessagePanel->IsActive();
}

void MenuNotification::OnMessageOk() {
    if (MessagePanel) MessagePanel->SetActive(false);
    // The callback is moved out before it runs, so it can open another message with its own
    // callback without that one being lost.
    if (auto ok = std::move(_onOk)) ok();
}

}  // namespace bly
