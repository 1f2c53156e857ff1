#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Gl.h"

namespace bly {

class Material;
class Texture;

/// Compile-time switches of a shader, one bit each; a program is built for each combination in use.
enum ShaderVariant : unsigned {
    NoVariant = 0,
    Skinned = 1,
    Shadowed = 2,
    Cutout = 4,
    Lamps = 8,
    ExpFog = 16,
    Textured = 32,  ///< The material has a picture of its own: without one, the lit program reads no texture.
};

/// A linked program and what it reads. Uniforms named "u_..." are the renderer's; those named "_..." are a material's,
/// and take their default from a comment on their line: `uniform float _Intensity; // = 1.0`.
class ShaderProgram {
public:
    struct MaterialUniform {
        std::string Name;
        GLint Location = -1;
        GLenum Type = 0;
        int Unit = -1;  ///< For samplers.
        float Default[4] = {1, 1, 1, 1};
    };

    ShaderProgram(gl::Program program, const std::string& source);

    GLuint Handle() const { return _program.Get(); }
    /// -1 when the program does not read it.
    GLint Location(std::string_view name) const;
    /// The texture unit of a sampler, -1 when it does not read it.
    int Unit(std::string_view name) const;
    /// Sets every "_..." uniform from the material, or its default. `white` stands in for a missing texture.
    void ApplyMaterial(const Material& material, Texture& white) const;

private:
    gl::Program _program;
    std::map<std::string, GLint, std::less<>> _locations;
    std::map<std::string, int, std::less<>> _units;
    std::vector<MaterialUniform> _materialUniforms;
};

/// Every program, compiled from "shaders/" in the assets. `common.glsl` and others can be pulled in with
/// `#include "name"`. Compile at load time (`WarmUp`): a first compile in the middle of a drive is a stall.
class ShaderLibrary {
public:
    /// Throws `AssetError` with the compiler's log.
    ShaderProgram& Get(const std::string& name, unsigned variant = NoVariant);
    void Clear() { _programs.clear(); }

private:
    std::string Source(const std::string& file, int depth = 0);

    std::map<std::pair<std::string, unsigned>, std::unique_ptr<ShaderProgram>> _programs;
};

}  // namespace bly
