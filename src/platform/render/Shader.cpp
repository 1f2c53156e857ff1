/*
 * Builds GL programs from the shader assets and feeds them material values. A program is made on
 * the first request for its name and variant: the sources are read with their includes pasted in,
 * put behind a generated header, compiled, linked and kept for later requests. The constructor
 * then asks GL which uniforms survived linking and records their locations, texture units and
 * material defaults, so drawing does no lookups in GL. Applying a material only walks that record,
 * and it sets uniforms on whichever program is current, so the caller must have this one in use.
 */
#include "platform/render/Shader.h"

#include <sstream>

#include "platform/core/Assets.h"
#include "platform/render/Material.h"

namespace bly {
namespace {

// The file asked for has depth 0, so eight levels of includes pass and the ninth throws. This also
// ends a file that includes itself, directly or in a circle.
constexpr int MaxIncludeDepth = 8;

// On success the caller owns the shader and has to delete it; on failure it is deleted here before
// the throw.
GLuint Compile(GLenum stage, const std::string& source, const std::string& file) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw AssetError(file + ": " + log);
    }
    return shader;
}

/// Reads `// = 1, 0.5` after a uniform's declaration.
void ReadDefault(const std::string& source, ShaderProgram::MaterialUniform& uniform) {
    // The leading space and the semicolon make the name match whole: "_Color" does not stop at
    // "_Color2;". The first match in the source counts.
    const size_t at = source.find(" " + uniform.Name + ";");
    if (at == std::string::npos) return;
    const size_t end = source.find('\n', at);
    const std::string line = source.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const size_t marker = line.find("// =");
    if (marker == std::string::npos) return;
    std::istringstream numbers(line.substr(marker + 4));
    std::string number;
    // Components without a number keep what they had: "// = 1, 0.5" on a vec4 gives 1, 0.5, 1, 1.
    // Numbers after the fourth are ignored.
    for (int i = 0; i < 4 && std::getline(numbers, number, ','); ++i) uniform.Default[i] = std::stof(number);
}

}  // namespace

ShaderProgram::ShaderProgram(gl::Program program, const std::string& source) : _program(std::move(program)) {
    const GLuint handle = _program.Get();
    // Needed for the glUniform1i calls below, which write to the program in use. It stays in use
    // afterwards.
    glUseProgram(handle);
    GLint count = 0;
    glGetProgramiv(handle, GL_ACTIVE_UNIFORMS, &count);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(handle, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        std::string key = name;
        // GL reports an array as "name[0]"; cutting at the bracket lets callers ask for it by its
        // plain name and get the location of its first element.
        if (const size_t bracket = key.find('['); bracket != std::string::npos) key.resize(bracket);
        const GLint location = glGetUniformLocation(handle, name);
        _locations[key] = location;
        const bool sampler = type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW;
        int unit = -1;
        if (sampler) {
            // Each sampler gets a unit of its own, counted from 0 in the order GL lists them. The
            // number is written into the program once, so a draw only has to bind textures to
            // units.
            unit = nextUnit++;
            _units[key] = unit;
            glUniform1i(location, unit);
        }
        if (key.starts_with('_')) {
            MaterialUniform uniform{key, location, type, unit};
            // A lone float without a default in its comment is 0, while vectors keep the 1s of the
            // struct, which is opaque white for a colour. This must come before the comment is
            // read, or it would overwrite the value found there.
            if (type == GL_FLOAT) uniform.Default[0] = 0;
            ReadDefault(source, uniform);
            _materialUniforms.push_back(uniform);
        }
    }
}

// A uniform the linker dropped as unused also gives -1. GL ignores glUniform calls on location -1,
// so callers may set it without checking.
GLint ShaderProgram::Location(std::string_view name) const {
    const auto found = _locations.find(name);
    return found == _locations.end() ? -1 : found->second;
}

// Unlike a location, -1 is not ignored by GL when added to GL_TEXTURE0, so check it before
// binding.
int ShaderProgram::Unit(std::string_view name) const {
    const auto found = _units.find(name);
    return found == _units.end() ? -1 : found->second;
}

// A property that is absent or holds another type than the uniform expects falls back to the
// default, so values of the previous material never linger.
void ShaderProgram::ApplyMaterial(const Material& material, Texture& white) const {
    for (const MaterialUniform& uniform : _materialUniforms) {
        const auto found = material.Properties.find(uniform.Name);
        const Material::Property* value = found == material.Properties.end() ? nullptr : &found->second;
        switch (uniform.Type) {
            case GL_FLOAT: {
                const float* number = value ? std::get_if<float>(value) : nullptr;
                glUniform1f(uniform.Location, number ? *number : uniform.Default[0]);
                break;
            }
            case GL_FLOAT_VEC4:
            case GL_FLOAT_VEC3: {
                // Colours are authored in sRGB and shaded in linear light.
                // Vectors go as they are.
                const Color* color = value ? std::get_if<Color>(value) : nullptr;
                const Vec4* vector = value ? std::get_if<Vec4>(value) : nullptr;
                // Defaults are passed on unconverted, so numbers in a shader's comment are already
                // linear, unlike a material's colours.
                const Vec4 linear =
                    color    ? color->ToLinear()
                    : vector ? *vector
                             : Vec4{uniform.Default[0], uniform.Default[1], uniform.Default[2], uniform.Default[3]};
                if (uniform.Type == GL_FLOAT_VEC4) {
                    glUniform4f(uniform.Location, linear.x, linear.y, linear.z, linear.w);
                } else {
                    glUniform3f(uniform.Location, linear.x, linear.y, linear.z);
                }
                break;
            }
            case GL_SAMPLER_2D: {
                const auto* texture = value ? std::get_if<std::shared_ptr<Texture>>(value) : nullptr;
                // The unit is chosen before Handle is called, because a first upload binds the
                // texture to the active unit and would otherwise displace another sampler's
                // texture.
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(uniform.Unit));
                glBindTexture(GL_TEXTURE_2D, texture && *texture ? (*texture)->Handle() : white.Handle());
                break;
            }
            default:
                break;
        }
    }
}

// Returns the file's text with each include replaced by that file's own expanded text. Nothing
// remembers what was already pulled in, so a file included twice appears twice.
std::string ShaderLibrary::Source(const std::string& file, int depth) {
    if (depth > MaxIncludeDepth) throw AssetError(file + ": includes nest too deep");
    std::istringstream lines(ReadAsset("shaders/" + file));
    std::string out, line;
    while (std::getline(lines, line)) {
        if (line.starts_with("#include \"")) {
            // The opening `#include "` takes 10 characters, so the name starts at index 10: for
            // "common.glsl" the closing quote is at 21 and 11 characters are taken. Only lines
            // that start with the directive count; an indented one goes to the compiler as it is.
            const size_t end = line.find('"', 10);
            out += Source(line.substr(10, end - 10), depth + 1);
        } else {
            out += line;
            out += '\n';
        }
    }
    return out;
}

ShaderProgram& ShaderLibrary::Get(const std::string& name, unsigned variant) {
    // The slot is created empty and filled only at the end. If anything below throws, it stays
    // empty and the next request tries again.
    auto& slot = _programs[{name, variant}];
    if (slot) return *slot;
    // The version must be the first line GLSL sees, so it is generated here, ahead of the files'
    // text. The switches follow it so that included code sees them too; variant 3, for example,
    // defines SKINNED and SHADOWED.
    std::string defines = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    if (variant & Skinned) defines += "#define SKINNED 1\n";
    if (variant & Shadowed) defines += "#define SHADOWED 1\n";
    if (variant & Cutout) defines += "#define CUTOUT 1\n";
    if (variant & Lamps) defines += "#define LAMPS 1\n";
    if (variant & ExpFog) defines += "#define EXP_FOG 1\n";
    if (variant & Textured) defines += "#define TEXTURED 1\n";
    const std::string vertex = defines + Source(name + ".vert");
    // GLSL ES gives sampler2DShadow no default precision, so a fragment shader declaring one
    // without this line would not compile.
    const std::string fragment = defines + "precision highp sampler2DShadow;\n" + Source(name + ".frag");
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, "shaders/" + name + ".vert");
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragment, "shaders/" + name + ".frag");
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    gl::Program program{glCreateProgram()};
    glAttachShader(program.Get(), vs);
    glAttachShader(program.Get(), fs);
    // Fixed attribute slots let one vertex array serve every program. They take effect only at
    // linking, so they have to be set before it.
    glBindAttribLocation(program.Get(), 0, "a_position");
    glBindAttribLocation(program.Get(), 1, "a_normal");
    glBindAttribLocation(program.Get(), 2, "a_uv");
    glBindAttribLocation(program.Get(), 3, "a_color");
    glBindAttribLocation(program.Get(), 4, "a_joints");
    glBindAttribLocation(program.Get(), 5, "a_weights");
    glLinkProgram(program.Get());
    // Attached shaders are only marked here; GL frees them once the program lets go of them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program.Get(), GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program.Get(), sizeof log, nullptr, log);
        throw AssetError("shaders/" + name + ": " + log);
    }
    // Both stages are searched for defaults. The fragment text comes first, so its comment wins
    // when both declare the same uniform.
    slot = std::make_unique<ShaderProgram>(std::move(program), fragment + vertex);
    return *slot;
}

}  // namespace bly
