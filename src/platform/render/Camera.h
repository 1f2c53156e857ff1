#pragma once

#include <memory>
#include <optional>

#include "platform/core/Color.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"

namespace bly {

class RenderTarget;

enum class Projection { Perspective, Orthographic };
inline EnumNames<Projection> NamesOf(Projection) {
    return {{"Perspective", Projection::Perspective}, {"Orthographic", Projection::Orthographic}};
}
/// What a camera puts down before it draws.
enum class ClearKind { Sky, Color, DepthOnly };
inline EnumNames<ClearKind> NamesOf(ClearKind) {
    return {{"Sky", ClearKind::Sky}, {"Color", ClearKind::Color}, {"DepthOnly", ClearKind::DepthOnly}};
}

/// A view of the scene along its object's forward axis. Cameras draw in order of `Depth`, lower first, into the
/// screen or their own target; a later one over the screen usually clears depth only.
///     {"type": "Camera", "FieldOfView": 60, "Far": 400, "CullingMask": 4294965247, "Depth": 0}
/// A camera with `OnDemand` draws only when `Render` is called: a minimap tile, a sign's text, a mirror now and then.
class Camera final : public Component {
public:
    static void Describe(Schema& s);

    Projection Kind = Projection::Perspective;
    float FieldOfView = 60;        ///< Degrees, from the bottom to the top of the view.
    float OrthographicSize = 5;    ///< Metres from the centre to the top, for the orthographic kind.
    float Near = .3f, Far = 1000;  ///< Metres.
    ClearKind Clear = ClearKind::Sky;
    Color Background = Color::Black;  ///< For `ClearKind::Color`.
    uint32_t CullingMask = ~0u;       ///< The layers it sees, one bit a layer.
    float Depth = 0;
    Vec4 Viewport{0, 0, 1, 1};  ///< x, y, width, height as parts of the target, from the bottom left.
    bool Shadows = true;
    float ShadowDistance = 60;  ///< Metres.
    bool OnDemand = false;
    /// Something opaque hides its whole picture (a loading screen): it draws nothing and clears to black.
    bool Covered = false;
    /// Pixels; when given, the camera draws into a target of its own of that size instead of the screen.
    std::optional<IVec2> TargetSize;

    /// The one camera tagged "MainCamera", else the first enabled camera that draws to the screen every frame.
    static Camera* Main();

    /// None for the screen.
    RenderTarget* Target() const { return _target.get(); }
    /// Shares a target, e.g. one a material shows. Null draws to the screen again.
    void SetTarget(std::shared_ptr<RenderTarget> target) { _target = std::move(target); }
    /// Draws this camera into its target now, whatever the display mode; then the pixels can be read back.
    void Render();

    /// Pixels of its part of the target.
    IVec2 PixelSize() const;
    float Aspect() const;
    ViewData MakeView() const;
    /// Pixels from the bottom left of the target, and metres in front of the camera in z.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    /// From a pixel, from the bottom left of the target, into the scene.
    Ray ScreenPointToRay(const Vec2& pixel) const;

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    std::shared_ptr<RenderTarget> _target;
};

}  // namespace bly
