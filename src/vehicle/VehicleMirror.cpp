#include "vehicle/VehicleMirror.h"

#include <cmath>

#include "data/LocalPlayer.h"
#include "platform/core/Clock.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {

void VehicleMirror::Describe(Schema& s) {
    s.Field("UpdateRate", &VehicleMirror::UpdateRate)
        .Field("CameraStartSeed", &VehicleMirror::CameraStartSeed)
        .Field("Surface", &VehicleMirror::Surface);
}

void VehicleMirror::OnStart() {
    _camera = Object().GetInChildren<Camera>(true);
    if (Camera* camera = _camera.Get()) {
        camera->OnDemand = true;  // never on its own
        if (Surface && camera->Target())
            if (Material* surface = Surface->OwnMaterial(0))
                surface->SetTexture("_BaseTex", camera->Target()->ColorTexture());
    }
}

void VehicleMirror::OnVisibilityChanged(bool visible) {
    _visible = visible;
}

void VehicleMirror::OnUpdate() {
    if (!_visible) return;
    const LocalPlayer& player = LocalPlayer::Instance();
    if (!player.IsMirrors()) {  // automatic: off at low quality
        Object().SetActive(false);
        return;
    }
    // A mirror that has not drawn yet draws at once, so it never shows an empty picture; afterwards on its own beat,
    // so that mirrors with different seeds never draw in the same frame.
    const int rate = std::max(1, UpdateRate);
    if (_renders == 0 || Time().FrameCount % rate == CameraStartSeed % rate) _due = true;
    // Where frames are drawn only on demand nobody sees the picture in between: a turn that falls then is kept for
    // the next frame that is drawn, so that picture is fresh.
    if (!_due || !Shared<Renderer>().DrawsScreen()) return;
    _due = false;
    const Camera* main = Camera::Main();
    if (!main || !_camera) return;
    const float cosine = Clamp(Dot(Object().Up(), main->Object().Forward()), -1, 1);
    if (glm::degrees(std::acos(cosine)) > FacingAngle) {
        _camera->Render();
        ++_renders;
    }
}

}  // namespace bly
