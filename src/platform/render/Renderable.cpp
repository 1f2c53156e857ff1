/*
 * Joins the shared renderer's list while enabled and gives derived classes a draw item with the
 * common fields filled in.
 */
#include "platform/render/Renderable.h"

#include "platform/render/Renderer.h"
#include "platform/scene/Schema.h"

namespace bly {

void Renderable::Describe(Schema& s) {
    s.Field("CastShadows", &Renderable::CastShadows).Field("ReceiveShadows", &Renderable::ReceiveShadows);
}

void Renderable::OnEnable() {
    Shared<Renderer>().Add(*this);
}

void Renderable::OnDisable() {
    if (Renderer* renderer = SharedStore::Find<Renderer>()) renderer->Remove(*this);
}

// Geometry, surface and matrix stay at their defaults for the caller to set; the bounds are
// copied, so update them first.
DrawItem Renderable::MakeItem(uint32_t owner) const {
    DrawItem item;
    item.Layer = Object().Layer;
    item.CastShadows = CastShadows;
    item.ReceiveShadows = ReceiveShadows;
    item.WorldBounds = _bounds;
    item.Owner = owner;
    return item;
}

}  // namespace bly
