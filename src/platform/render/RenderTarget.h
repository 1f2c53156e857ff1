#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Gl.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"

namespace bly {

/// Pixels to draw into off the screen: a colour texture and a depth buffer. A camera with a target draws here, and
/// the texture can then be shown on a material (mirrors, minimap) or read back (screenshots, tiles, signs).
class RenderTarget {
public:
    RenderTarget(int width, int height);
    RenderTarget(const RenderTarget&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    IVec2 Size() const { return {_width, _height}; }
    /// Keeps the texture object, so materials that show it go on showing it.
    void Resize(int width, int height);
    const std::shared_ptr<Texture>& ColorTexture() const { return _color; }

    /// Binds it for drawing. Needs a current context.
    void Bind();
    /// Stretches the colour over the whole of `other`, filtered; for a scene drawn smaller than the screen.
    void BlitTo(RenderTarget& other);
    /// What was last drawn, top row first.
    Image ReadPixels();

private:
    void Create();

    int _width, _height;
    std::shared_ptr<Texture> _color = std::make_shared<Texture>();
    gl::Renderbuffer _depth;
    gl::Framebuffer _framebuffer;
    bool _created = false;
};

}  // namespace bly
