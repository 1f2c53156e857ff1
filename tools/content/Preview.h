#pragma once

// A small software rasteriser that draws a model from the front left, for looking at recipes without the game.

#include "Texture.h"
#include "kit/Model.h"

namespace bly::content {

/// Seen from the front left, from far away, the whole model in the picture.
Image RenderPreview(const Model& model, int width = 640, int height = 480);
/// Seen through a camera node (looking along its local +z) with a 70 degree vertical field of view.
Image RenderPreviewFrom(const Model& model, int cameraNode, int width = 640, int height = 480);

}  // namespace bly::content
