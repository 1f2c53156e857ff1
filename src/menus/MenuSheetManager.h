#pragma once

#include "platform/scene/Component.h"

namespace bly {

class RuNotification;
class MenuSheet;
class TweenAlpha;
class UITweener;

/// Switches the menu's pages with a cross-fade through a full-screen overlay: the old page fades out, the new one
/// is set up under the overlay for a frame, and fades in. A switch asked for during a running one is refused, unless
/// it comes through `AutoActivateSheet`, which runs it as soon as the running one has ended.
class MenuSheetManager : public Component {
public:
    Ref<TweenAlpha> Overlay, BlackOverlay;  ///< From opaque to clear.
    Ref<RuNotification> Notification;       ///< The menu's toasts.
    float DefaultTransitionTime = 2;        ///< Seconds for fade-out and fade-in together.

    static void Describe(Schema& s);

    /// True when the switch started or `sheet` is already active; false while a switch runs.
    bool ActivateSheet(MenuSheet* sheet, bool blackTransition, float transitionTime);
    void AutoActivateSheet(MenuSheet* sheet);
    MenuSheet* ActiveSheet() const { return _active.Get(); }
    bool IsSwitching() const;

private:
    void OnStart() override;
    void FadeOutFinished();
    void FadeInFinished();
    Routine PlayOverlayAtEndOfFrame();

    Ref<MenuSheet> _active, _prev, _autoactivate;
    Ref<TweenAlpha> _activeOverlay;
};

}  // namespace bly
