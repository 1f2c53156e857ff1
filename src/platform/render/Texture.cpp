/*
 * Loads pictures into memory and moves them to the GPU only when their handle is asked for.
 * Loading and replacing pixels make no GL calls; they store the image and mark it dirty. The next
 * Handle call uploads it and drops the copy in memory.
 */
#include "platform/render/Texture.h"

#include "platform/core/Assets.h"
#include "platform/core/Files.h"

namespace bly {

// Extensions are tried in order, so a .png wins over a .jpg of the same name.
std::shared_ptr<Texture> Texture::Load(const std::string& name) {
    std::string file;
    for (const char* extension : {".png", ".jpg", ".jpeg"}) {
        if (Shared<AssetFolder>().Exists("textures/" + name + extension)) {
            file = "textures/" + name + extension;
            break;
        }
    }
    if (file.empty()) throw AssetError("textures/" + name + ".png: missing");
    std::string error;
    std::optional<Image> image = Image::Decode(ReadAsset(file), &error);
    if (!image) throw AssetError(file + ": " + error);
    std::shared_ptr<Texture> texture = FromImage(std::move(*image));
    texture->_name = name;
    return texture;
}

// The settings are read at upload, so they are set before any handle can be requested.
std::shared_ptr<Texture> Texture::FromImage(Image image, TextureWrap wrap, bool isColor, bool mipmaps) {
    auto texture = std::make_shared<Texture>();
    texture->_wrap = wrap;
    texture->_isColor = isColor;
    texture->_mipmaps = mipmaps;
    texture->SetImage(std::move(image));
    return texture;
}

// The new size shows at once, the pixels at the next Handle call; of several images set in
// between, only the last is uploaded.
void Texture::SetImage(Image image) {
    _width = image.Width();
    _height = image.Height();
    _pending = std::move(image);
    _dirty = true;
}

// An upload leaves the texture bound to the active unit, but a call with nothing pending binds
// nothing, so callers bind the result themselves.
GLuint Texture::Handle() {
    if (!_dirty) return _texture.Get();
    _dirty = false;
    // A replaced image keeps its GL name; glTexImage2D allocates storage anew, which is why the
    // size may change.
    if (!_texture) _texture = gl::MakeTexture();
    glBindTexture(GL_TEXTURE_2D, _texture.Get());
    // Rows go up in GL; images are stored from the top. Flipping here keeps uv (0,0) at the picture's bottom left.
    _pending.FlipRows();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, _isColor ? GL_SRGB8_ALPHA8 : GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 _pending.Pixels().data());
    const GLint wrap = _wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (_mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps; without this line a texture lacking them
        // would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    _pending = Image{};
    return _texture.Get();
}

}  // namespace bly
