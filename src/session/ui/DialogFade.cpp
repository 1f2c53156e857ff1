/*
 * Plays a dialog's alpha tween forwards to open it and backwards to close it, with the switch-off
 * tied to the end of the backward run.
 */
#include "session/ui/DialogFade.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Tweens.h"

namespace bly::DialogFade {

void In(Component& dialog) {
    if (TweenAlpha* tween = dialog.Get<TweenAlpha>()) {
        // An unfinished fade-out has left a handler that would switch the reopened dialog off.
        tween->ClearOnFinished();
        tween->SetValue(0);
        tween->PlayForward();
        tween->ResetToBeginning();
    }
}

void Out(Component& dialog, std::function<void()> closed) {
    SceneObject& object = dialog.Object();
    const auto end = [&object, closed = std::move(closed)] {
        object.SetActive(false);
        if (closed) closed();
    };
    TweenAlpha* tween = dialog.Get<TweenAlpha>();
    // Without a tween, or with the object already off, the closing steps run before Out returns.
    if (!tween || !object.IsActive()) {
        end();
        return;
    }
    tween->SetOnFinished(dialog, end);
    tween->PlayReverse();
}

}  // namespace bly::DialogFade
