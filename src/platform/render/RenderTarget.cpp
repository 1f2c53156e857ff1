/*
 * Keeps a colour texture and a depth buffer behind one framebuffer, and puts off all GL work until
 * the first Bind. Resize only records the new size and clears the created flag; the next Bind then
 * allocates storage again under the same GL names. BlitTo and ReadPixels go through Bind first, so
 * they too need a current context.
 */
#include "platform/render/RenderTarget.h"

#include <stdexcept>

namespace bly {

// Sizes below 1 become 1, so 0x0 makes a 1x1 target.
RenderTarget::RenderTarget(int width, int height) : _width(std::max(width, 1)), _height(std::max(height, 1)) {}

void RenderTarget::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    _created = false;
}

void RenderTarget::Create() {
    _created = true;
    if (!_color->_texture) _color->_texture = gl::MakeTexture();
    _color->_width = _width;
    _color->_height = _height;
    _color->_dirty = false;
    glBindTexture(GL_TEXTURE_2D, _color->_texture.Get());
    // Shaders write sRGB-encoded values themselves, so plain RGBA8 reads back as the picture shows.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter reads mipmaps, and only level 0 exists here, so without this
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!_depth) _depth = gl::MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, _depth.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, _width, _height);
    if (!_framebuffer) _framebuffer = gl::MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.Get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color->_texture.Get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth.Get());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("render target of " + std::to_string(_width) + "x" + std::to_string(_height) +
                                 " pixels is not usable");
}

void RenderTarget::Bind() {
    if (!_created) Create();
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.Get());
}

void RenderTarget::BlitTo(RenderTarget& other) {
    // Both binds are for their side effect of creating missing storage; the separate read and draw
    // bindings must come after, since binding GL_FRAMEBUFFER sets both.
    Bind();
    other.Bind();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer.Get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, other._framebuffer.Get());
    // A scissor left on would clip what the blit writes.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, other._width, other._height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Leaves the other target bound for reading and drawing alike.
    glBindFramebuffer(GL_FRAMEBUFFER, other._framebuffer.Get());
}

Image RenderTarget::ReadPixels() {
    Bind();
    Image image(_width, _height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
    // GL returns the bottom row first.
    image.FlipRows();
    return image;
}

}  // namespace bly
