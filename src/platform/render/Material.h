#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/core/Color.h"
#include "platform/render/Texture.h"

namespace bly {

/// How a material's pixels meet what is already drawn. Opaque ones are drawn front to back, blended ones after them,
/// back to front.
enum class BlendMode { Opaque, Cutout, Transparent, Additive };
enum class CullMode { Back, Front, None };

/// A shader and its named values ("_Color", "_BaseTex", "_Intensity", ...). Shared: every renderer that names it
/// draws with the same copy, so a change shows on all of them; `Clone` gives one renderer its own.
///
/// "materials/<name>.json":
///     {"Shader": "lit", "Blend": "Opaque", "Cull": "Back", "DepthWrite": true,
///      "Properties": {"_Color": "#FFFFFF", "_BaseTex": "asphalt", "_Tiling": 4}}
/// A property written "#RRGGBB" or "#RRGGBBAA" is an sRGB colour, a number is a float, [x, y, z, w] a vector of plain
/// numbers (such as "_Tiling": [4, 4, 0, 0]), and another text names a texture.
class Material {
public:
    using Property = std::variant<float, Color, Vec4, std::shared_ptr<Texture>>;

    /// Throws `AssetError` naming the file and the field.
    static std::shared_ptr<Material> Load(const std::string& name);
    /// An unlit or lit material made in code.
    static std::shared_ptr<Material> Make(const std::string& shader, Color color = Color::White);

    std::string Name;
    std::string Shader = "lit";  ///< "shaders/<name>.vert" and ".frag".
    BlendMode Blend = BlendMode::Opaque;
    CullMode Cull = CullMode::Back;
    bool DepthWrite = true;
    /// Order among blended materials at the same distance, and ahead of distance among opaque ones.
    int Queue = 0;
    std::map<std::string, Property, std::less<>> Properties;

    std::shared_ptr<Material> Clone() const;

    void SetFloat(const std::string& name, float value) { Properties[name] = value; }
    void SetColor(const std::string& name, const Color& value) { Properties[name] = value; }
    void SetVector(const std::string& name, const Vec4& value) { Properties[name] = value; }
    void SetTexture(const std::string& name, std::shared_ptr<Texture> value) { Properties[name] = std::move(value); }
    bool Has(std::string_view name) const { return Properties.find(name) != Properties.end(); }
    /// `fallback` when missing or of another kind.
    float GetFloat(std::string_view name, float fallback = 0) const;
    Color GetColor(std::string_view name, const Color& fallback = Color::White) const;
    Vec4 GetVector(std::string_view name, const Vec4& fallback = {}) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;

    bool IsBlended() const { return Blend == BlendMode::Transparent || Blend == BlendMode::Additive; }
};

}  // namespace bly
