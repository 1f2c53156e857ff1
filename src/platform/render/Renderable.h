#pragma once

#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/scene/Component.h"

namespace bly {

/// What the renderer tells a renderable while it gathers a frame.
struct GatherContext {
    Vec3 CameraPosition;  ///< The main camera's, for sorting particles.
    float DeltaTime = 0;  ///< Game seconds since the last frame.
};

/// A component that puts draw items into the frame: mesh renderers and particle systems. While it is enabled on an
/// active object the renderer gathers it each frame; its object's `Layer` picks the cameras that see it. The
/// components of its object hear `OnVisibilityChanged` when it comes into or goes out of every camera's view.
class Renderable : public Component {
public:
    static void Describe(Schema& s);

    bool CastShadows = true;
    bool ReceiveShadows = true;

    /// Seen by a camera in the last frame that worked out visibility.
    bool IsVisible() const { return _visible; }
    /// In the world, as last gathered.
    const Bounds& WorldBounds() const { return _bounds; }

    /// Adds this frame's items. `owner` goes into each item's `Owner`.
    virtual void Gather(std::vector<DrawItem>& items, uint32_t owner, const GatherContext& context) = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// An item with this renderable's layer, shadows and bounds.
    DrawItem MakeItem(uint32_t owner) const;

    Bounds _bounds;

private:
    friend class Renderer;
    bool _visible = false;
};

}  // namespace bly
