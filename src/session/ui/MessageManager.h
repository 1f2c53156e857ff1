#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"

namespace bly {

class TweenAlpha;
class UILabel;

/// The modal message dialog: a title, a text and one OK button. It fades in and out with the alpha tween on its
/// object and lets the drive's touch registry reach its buttons while it shows.
class MessageUI : public Component {
public:
    using Callback = std::function<void()>;

    Ref<UILabel> Title, Message, OkLabel;

    static void Describe(Schema& s);
    void Show(const std::string& title, const std::string& message, Callback okCallback, Callback onClosedCallback,
              const std::string& oktext);
    /// The OK button: the OK callback runs once, then the dialog closes.
    void OnOk();
    void Hide();
    bool IsShowing() const;

private:
    TweenAlpha* Tween() const;

    std::string _defaultOkLabel;
    bool _haveDefault = false;
    Callback _okCallback, _closedCallback;
    bool _done = false;
};

/// Queues modal messages and shows them one at a time; game time stands still from the first until the last is
/// closed. One a scene: `Instance()`. Every message shows the title "信息", whatever the caller asks.
class MessageManager : public Component {
public:
    using Callback = std::function<void()>;
    static constexpr const char* FixedTitle = "信息";

    Ref<MessageUI> Message;

    static void Describe(Schema& s);
    static MessageManager* Instance();

    /// `callback` runs when the player presses OK; `oktext`, when not empty, replaces the OK button's text.
    void AddMessage(const std::string& message, const std::string& title, Callback callback = {},
                    const std::string& oktext = {});
    size_t Waiting() const { return _messages.size(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    struct MessageData {
        std::string title, message, oktext;
        Callback callback;
    };
    void UpdateMessages();

    std::vector<MessageData> _messages;
};

enum class ENotificationPlacement { eBottom = 0, eTop = 1 };
inline EnumNames<ENotificationPlacement> NamesOf(ENotificationPlacement) {
    return {{"eBottom", ENotificationPlacement::eBottom}, {"eTop", ENotificationPlacement::eTop}};
}

/// A toast: a one-line label that slides in from an edge, stays 5 s and slides out. Texts queue; one on screen or
/// waiting is not queued twice. It sits on the label's object, which carries the position tween.
class RuNotification : public Component {
public:
    static constexpr float ShowSeconds = 5;

    ENotificationPlacement Placement = ENotificationPlacement::eTop;
    float HiddenOffset = .4f;  ///< UI units beyond the read position, towards its edge, where it hides.

    static void Describe(Schema& s);
    /// `queue` false makes the text the next one, cutting short the toast on screen.
    void Add(const std::string& text, bool queue = true);
    void CancelActiveMessage(bool clearQueue);
    /// Takes back a text that no longer holds: off the screen at once when it shows, and out of the waiting list.
    void Withdraw(const std::string& text);
    /// The toast on screen, or empty.
    std::string Showing() const;
    const std::vector<std::string>& Waiting() const { return _messages; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    bool ShowMessage();
    void HideMessage();
    void Init();

    Ref<UILabel> _label;
    Ref<class TweenPosition> _tween;
    Vec3 _displayPosition{0};
    std::vector<std::string> _messages;
    Timer _timer;
    bool _init = false;
};

}  // namespace bly
