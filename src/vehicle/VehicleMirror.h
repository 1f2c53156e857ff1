#pragma once

#include "platform/scene/Component.h"

namespace bly {

class Camera;
class MeshRenderer;

/// A mirror: a small camera among its children draws into the mirror's surface now and then, only while the mirror
/// is on screen and faces the viewer, and only in frames whose screen is drawn. Mirrors with different seeds take
/// turns. The low quality setting and the player's mirror setting switch it off.
class VehicleMirror : public Component {
public:
    static constexpr float FacingAngle =
        110;  ///< Degrees between the mirror's up and the view above which it faces it.

    int UpdateRate = 1;  ///< Draw every this many frames.
    /// Pictures fall on the frames whose number is this, modulo UpdateRate; the very first one comes at once.
    int CameraStartSeed = 1;
    /// The surface that shows what the camera saw (its first material takes the picture); may be none.
    Ref<MeshRenderer> Surface;

    static void Describe(Schema& s);

    int Renders() const { return _renders; }

    void OnStart() override;
    void OnUpdate() override;
    void OnVisibilityChanged(bool visible) override;

private:
    Ref<Camera> _camera;
    bool _visible = false;
    bool _due = false;  ///< Its turn came while the screen was not drawn.
    int _renders = 0;
};

}  // namespace bly
