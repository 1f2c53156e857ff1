/*
 * Keeps an enabled camera registered with the renderer and turns its settings and its object's
 * pose into the matrices used for drawing. MakeView gathers everything into one ViewData, and both
 * point conversions build on it, so they agree with the picture. Pixels count from the bottom left
 * of the whole target, own or window, so the conversions also account for the viewport's corner.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Schema.h"

namespace bly {

void Camera::Describe(Schema& s) {
    s.Field("Projection", &Camera::Kind)
        .Field("FieldOfView", &Camera::FieldOfView)
        .Field("OrthographicSize", &Camera::OrthographicSize)
        .Field("Near", &Camera::Near)
        .Field("Far", &Camera::Far)
        .Field("Clear", &Camera::Clear)
        .Field("Background", &Camera::Background)
        .Field("CullingMask", &Camera::CullingMask)
        .Field("Depth", &Camera::Depth)
        .Field("Viewport", &Camera::Viewport)
        .Field("Shadows", &Camera::Shadows)
        .Field("ShadowDistance", &Camera::ShadowDistance)
        .Field("OnDemand", &Camera::OnDemand)
        .Field("TargetSize", &Camera::TargetSize)
        .Method("Render", &Camera::Render);
}

Camera* Camera::Main() {
    Renderer* renderer = SharedStore::Find<Renderer>();
    return renderer ? renderer->MainCamera() : nullptr;
}

void Camera::OnCreate() {
    // A target given before creation is kept; TargetSize only fills an empty place. Sizes of zero
    // or less become 1 pixel.
    if (TargetSize && !_target)
        _target = std::make_shared<RenderTarget>(std::max(1, TargetSize->x), std::max(1, TargetSize->y));
}

void Camera::OnEnable() {
    Shared<Renderer>().Add(*this);
}

void Camera::OnDisable() {
    // Find may give null, so a camera disabled when there is no renderer does nothing here.
    if (Renderer* renderer = SharedStore::Find<Renderer>()) renderer->Remove(*this);
}

void Camera::Render() {
    Shared<Renderer>().Render(*this);
}

// Truncates to whole pixels, so a quarter of 1366 gives 341, and stays at least 1 so that Aspect
// cannot divide by zero.
IVec2 Camera::PixelSize() const {
    const IVec2 whole = _target ? _target->Size() : Shared<Window>().Size();
    return {std::max(1, static_cast<int>(Viewport.z * static_cast<float>(whole.x))),
            std::max(1, static_cast<int>(Viewport.w * static_cast<float>(whole.y)))};
}

float Camera::Aspect() const {
    const IVec2 size = PixelSize();
    return static_cast<float>(size.x) / static_cast<float>(size.y);
}

ViewData Camera::MakeView() const {
    ViewData view;
    const SceneObject& object = Object();
    view.Position = object.Position();
    view.Forward = object.Forward();
    view.View = glm::lookAt(view.Position, view.Position + view.Forward, object.Up());
    // The planes are kept apart because the projection divides by their distance: Near 0 and Far 0
    // become 0.001 and 0.011.
    const float near = std::max(Near, 1e-3f);
    const float far = std::max(Far, near + 1e-2f);
    if (Kind == Projection::Orthographic) {
        const float h = OrthographicSize, w = h * Aspect();
        view.Projection = glm::ortho(-w, w, -h, h, near, far);
    } else {
        view.Projection = glm::perspective(Clamp(FieldOfView, 1, 179) * DegToRad, Aspect(), near, far);
    }
    view.Near = near;
    view.Far = far;
    view.Orthographic = Kind == Projection::Orthographic;
    view.CullingMask = CullingMask;
    if (Clear == ClearKind::Color) view.ClearColor = Background;
    view.ClearDepthOnly = Clear == ClearKind::DepthOnly;
    // A borrowed pointer: the view must not outlive the target it names.
    view.Target = _target.get();
    view.Rect = Viewport;
    view.Shadows = Shadows;
    view.ShadowDistance = ShadowDistance;
    // Comes last so that it overrides the mask, clear and shadows set above.
    if (Covered) {
        view.CullingMask = 0;
        view.ClearColor = Color::Black;
        view.ClearDepthOnly = false;
        view.Shadows = false;
    }
    return view;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const ViewData view = MakeView();
    const Vec4 clip = view.Projection * view.View * Vec4(world, 1);
    const IVec2 size = PixelSize();
    // Under perspective w is zero in the camera's own plane, so the divide is skipped there.
    // Behind the camera w is negative, which mirrors x and y; the negative z returned tells such
    // points apart.
    const Vec3 ndc = std::abs(clip.w) > 1e-6f ? Vec3(clip) / clip.w : Vec3(clip);
    const float depth = Dot(world - view.Position, view.Forward);
    const IVec2 whole = _target ? _target->Size() : Shared<Window>().Size();
    return {Viewport.x * static_cast<float>(whole.x) + (ndc.x * .5f + .5f) * static_cast<float>(size.x),
            Viewport.y * static_cast<float>(whole.y) + (ndc.y * .5f + .5f) * static_cast<float>(size.y), depth};
}

Ray Camera::ScreenPointToRay(const Vec2& pixel) const {
    const ViewData view = MakeView();
    const IVec2 size = PixelSize();
    const IVec2 whole = _target ? _target->Size() : Shared<Window>().Size();
    const Vec2 local{pixel.x - Viewport.x * static_cast<float>(whole.x),
                     pixel.y - Viewport.y * static_cast<float>(whole.y)};
    const Vec2 ndc{local.x / static_cast<float>(size.x) * 2 - 1, local.y / static_cast<float>(size.y) * 2 - 1};
    const Mat4 inverse = glm::inverse(view.Projection * view.View);
    // Unprojects the pixel at depths -1 and 1, the near and far planes. The ray therefore starts
    // on the near plane, not at the camera, and the same steps serve both projections.
    Vec4 near = inverse * Vec4(ndc, -1, 1);
    Vec4 far = inverse * Vec4(ndc, 1, 1);
    near /= near.w;
    far /= far.w;
    return {Vec3(near), Normalized(Vec3(far - near))};
}

}  // namespace bly
