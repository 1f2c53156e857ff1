#pragma once

#include <memory>
#include <string>

#include "platform/render/Gl.h"
#include "platform/render/Image.h"

namespace bly {

enum class TextureWrap { Repeat, Clamp };

/// A picture on the GPU. As an asset, "textures/<name>.png" or ".jpg"; sampled as sRGB colour unless made as data.
/// The pixels stay in memory until the first upload, which happens when it is first drawn or at the warm-up.
class Texture {
public:
    /// Throws `AssetError`.
    static std::shared_ptr<Texture> Load(const std::string& name);
    /// `isColor` false keeps the values linear (masks, normal maps).
    static std::shared_ptr<Texture> FromImage(Image image, TextureWrap wrap = TextureWrap::Repeat, bool isColor = true,
                                              bool mipmaps = true);

    Texture() = default;
    Texture(const Texture&) = delete;

    const std::string& Name() const { return _name; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    /// Uploads on first use; needs a current context.
    GLuint Handle();
    /// Replaces the pixels, e.g. a sign's text or a minimap tile. The size may change.
    void SetImage(Image image);

private:
    friend class RenderTarget;

    std::string _name;
    Image _pending;
    gl::Texture _texture;
    int _width = 0;
    int _height = 0;
    TextureWrap _wrap = TextureWrap::Repeat;
    bool _isColor = true;
    bool _mipmaps = true;
    bool _dirty = false;
};

}  // namespace bly
