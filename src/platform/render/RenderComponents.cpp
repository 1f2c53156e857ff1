/*
 * Hands the render component types to the given registry in a single call, as template arguments,
 * so a component type added to this folder has to be listed here too.
 */
#include "platform/render/RenderComponents.h"

#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelInstance.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/ComponentRegistry.h"

namespace bly {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Add<Camera, MeshRenderer, SkinnedMeshRenderer, Light, ParticleSystem, LensFlare, RenderSettings,
                 ModelInstance>();
}

}  // namespace bly
