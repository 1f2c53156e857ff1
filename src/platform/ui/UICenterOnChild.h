#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Signal.h"

namespace bly {

class UIScrollView;

/// On the content of a scroll view: when a drag ends, picks the child that the glide would bring nearest to the view's
/// centre and springs the content until that child is centred. `OnCenter` runs when the centred child changes,
/// `OnFinished` when a centring has come to rest.
class UICenterOnChild final : public Component {
public:
    float Strength = 10;  ///< Per second: how briskly the spring closes the gap.
    Signal<> OnCenter;
    Signal<> OnFinished;

    static void Describe(Schema& schema);
    void OnUpdate() override;

    /// The child centred, or being centred; none before the first centring.
    SceneObject* CenteredObject() const { return _centered.Get(); }
    /// Springs to the child.
    void CenterOn(SceneObject* child);
    /// Centres the child nearest to where the content would come to rest gliding at `velocity`.
    void Recenter(float velocity = 0);
    void RecenterNow() { Recenter(0); }
    bool IsMoving() const { return _moving; }

private:
    UIScrollView* View() const;
    /// How far the content must move along the axis to centre the child, in UI units.
    float GapTo(const SceneObject& child) const;

    Ref<SceneObject> _centered;
    bool _moving = false;
};

}  // namespace bly
