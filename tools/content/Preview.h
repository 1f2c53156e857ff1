#pragma once

// A small software rasteriser that draws a model from the front left, for looking at recipes without the game.

#include "Texture.h"
#include "kit/Model.h"

namespace bly::content {

Image RenderPreview(const Model& model, int width = 640, int height = 480);

}  // namespace bly::content
