#pragma once

#include <optional>

#include "platform/core/Math.h"
#include "platform/render/Canvas.h"
#include "platform/scene/Component.h"

namespace bly {

/// A group of widgets drawn together: its alpha fades all of them, its depth orders it against other panels, and with
/// clipping nothing below it shows (or takes a touch) outside its clip rectangle.
class UIPanel final : public Component {
public:
    float Alpha = 1;
    /// Panels of higher depth cover lower ones, whatever their widgets' depths. It adds to the depth of the panel
    /// above, so a panel inside a dialog stays over the dialog.
    int Depth = 0;
    bool Clipping = false;
    Vec2 ClipSize{1, 1};  ///< UI units, centred on `ClipCentre` in the object's own space.
    Vec2 ClipCentre{0, 0};

    static void Describe(Schema& schema);

    /// The clip in the object's own space.
    Rect LocalClip() const {
        return {ClipCentre.x - ClipSize.x * .5f, ClipCentre.y - ClipSize.y * .5f, ClipSize.x, ClipSize.y};
    }
    /// The clip in its root's UI space, as of the last layout; the whole screen without clipping.
    const Rect& UiRect() const { return _uiRect; }
    /// The same in the panel's own space, where its children's local positions are: a toast hides above its top.
    Rect LocalArea() const;

private:
    friend class UISystem;

    Rect _uiRect;
};

}  // namespace bly
