#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/scene/Component.h"

namespace bly {

class TweenAlpha;
class UILabel;

/// The menu's toasts and its one modal message. A toast shows for `ToastSeconds` and queued ones follow in turn; an
/// unqueued toast replaces the one on show and drops the waiting ones. The message waits for its OK.
class MenuNotification : public Component {
public:
    Ref<SceneObject> ToastPanel;  ///< Faded in and out by its `TweenAlpha`.
    Ref<UILabel> ToastText;
    Ref<SceneObject> MessagePanel;
    Ref<UILabel> MessageText, MessageOkText;
    float ToastSeconds = 3;

    static void Describe(Schema& s);

    void Add(const std::string& text, bool queue);
    /// A modal message; `onOk` runs when it is closed with OK.
    void Message(const std::string& text, const std::string& okText = "确定", std::function<void()> onOk = {});
    /// Ends the toast on show; `dropQueued` also drops those waiting.
    void CancelActiveMessage(bool dropQueued);
    void OnMessageOk();

    const std::string& Showing() const { return _showing; }
    const std::deque<std::string>& Waiting() const { return _queue; }
    bool MessageShown() const;

private:
    void OnUpdate() override;
    void Show(const std::string& text);

    std::deque<std::string> _queue;
    std::string _showing;
    float _left = 0;
    std::function<void()> _onOk;
};

}  // namespace bly
