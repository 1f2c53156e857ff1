/*
 * Runs a page switch as a chain of overlay callbacks. ActivateSheet starts the old page's
 * fade-out, FadeOutFinished swaps the pages behind the opaque overlay, and FadeInFinished ends the
 * switch. With no old page, the chain starts at the fade-in. The callback held by `_activeOverlay`
 * doubles as the busy flag, so a switch counts as running until it is cleared.
 */
#include "menus/MenuSheetManager.h"

#include "menus/MenuSheet.h"
#include "platform/core/Log.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tweens.h"
#include "session/ui/MessageManager.h"

namespace bly {

void MenuSheetManager::Describe(Schema& s) {
    s.Field("Overlay", &MenuSheetManager::Overlay)
        .Field("BlackOverlay", &MenuSheetManager::BlackOverlay)
        .Field("Notification", &MenuSheetManager::Notification)
        .Field("DefaultTransitionTime", &MenuSheetManager::DefaultTransitionTime);
}

void MenuSheetManager::OnStart() {
    if (Overlay) {
        Overlay->Object().SetActive(true);
        Overlay->SetValue(0);  // Clear until a switch fades through it.
    }
    if (BlackOverlay) {
        BlackOverlay->Object().SetActive(true);
        BlackOverlay->SetValue(1);  // The menu opens black.
    }
    _activeOverlay = BlackOverlay;
}

bool MenuSheetManager::IsSwitching() const {
    return _activeOverlay && _activeOverlay->HasOnFinished();
}

bool MenuSheetManager::ActivateSheet(MenuSheet* sheet, bool blackTransition, float transitionTime) {
    // Tested before the busy check, so asking again for the page now fading in succeeds.
    if (sheet == _active.Get()) return true;
    if (IsSwitching()) return false;
    TweenAlpha* overlay = blackTransition ? BlackOverlay.Get() : Overlay.Get();
    if (!overlay) overlay = blackTransition ? Overlay.Get() : BlackOverlay.Get();
    if (!overlay || !sheet) return false;
    overlay->Object().SetActive(true);
    _activeOverlay = overlay;
    if (transitionTime <= 0) transitionTime = DefaultTransitionTime;
    // Each fade gets half: 2 seconds in all gives 1 out and 1 in.
    overlay->Duration = transitionTime * .5f;
    _prev = _active;
    _active = sheet;
    Log::Debug("Menu: leaving {}", _prev ? _prev->Object().Name : std::string("nothing"));
    if (MenuSheet* prev = _prev.Get()) {
        overlay->SetOnFinished(*this, [this] { FadeOutFinished(); });
        prev->OnFadeOutStarted();
        overlay->Sample(1);
        overlay->PlayReverse();
    } else {
        sheet->ActivateSheet();
        sheet->OnFadeInStarted();
        overlay->SetOnFinished(*this, [this] { FadeInFinished(); });
        overlay->Sample(0);
        overlay->PlayForward();
    }
    return true;
}

void MenuSheetManager::AutoActivateSheet(MenuSheet* sheet) {
    // Only one request can wait; a later refused one replaces it.
    if (!ActivateSheet(sheet, false, 0)) _autoactivate = sheet;
}

void MenuSheetManager::FadeOutFinished() {
    if (MenuSheet* prev = _prev.Get()) prev->DeactivateSheet();
    if (MenuSheet* next = _active.Get()) {
        next->ActivateSheet();
        next->OnFadeInStarted();
    }
    if (_activeOverlay) _activeOverlay->SetOnFinished(*this, [this] { FadeInFinished(); });
    StartRoutine(PlayOverlayAtEndOfFrame());
}

Routine MenuSheetManager::PlayOverlayAtEndOfFrame() {
    // The overlay stays opaque for this frame, hiding the new sheet's set-up.
    co_await Wait::EndOfFrame;
    if (_activeOverlay) _activeOverlay->PlayForward();
}

void MenuSheetManager::FadeInFinished() {
    TweenAlpha* overlay = _activeOverlay.Get();
    if (overlay && overlay == BlackOverlay.Get()) overlay->Object().SetActive(false);
    // Cleared before the calls below, since ActivateSheet refuses while a callback is set. If
    // OnFadeInCompleted starts a switch itself, the waiting sheet keeps waiting until that one
    // ends.
    if (overlay) overlay->ClearOnFinished();
    if (MenuSheet* next = _active.Get()) next->OnFadeInCompleted();
    if (MenuSheet* waiting = _autoactivate.Get())
        if (ActivateSheet(waiting, false, 0)) _autoactivate = nullptr;
}

}  // namespace bly
