/*
 * Makes the toolkit's component types known to a registry that the caller passes in, and holds no
 * state of its own. A new component of the toolkit needs its header included and its type added to
 * one of the lists here.
 */
#include "platform/ui/UIComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Tag.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UIAnchor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICenterOnChild.h"
#include "platform/ui/UIEventListener.h"
#include "platform/ui/UIGrid.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIPause.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UITexture.h"
#include "platform/ui/UIToggle.h"

namespace bly {

void RegisterUiComponents(ComponentRegistry& registry) {
    // The split into several calls is only grouping; all of them fill the same registry. UIControl
    // is not listed, as it serves as the base of the concrete controls.
    registry.Add<UIRoot, UIPanel, UIAnchor, UIWidget, UISprite, UILabel, UITexture>();
    registry.Add<UIButton, UIToggle, UIProgressBar, UISlider, UIEventListener, UIGrid, UIScrollView, UICenterOnChild>();
    registry.Add<TweenAlpha, TweenColor, TweenScale, TweenPosition, TweenRotation, TweenTransform, TweenVolume, Tag>();
    registry.Add<UIPause>();
}

}  // namespace bly
