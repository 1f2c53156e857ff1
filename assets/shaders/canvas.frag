#include "common.glsl"

uniform sampler2D u_texture;
uniform float u_alphaOnly;  // 1 for the glyph atlas: the texture is coverage

in vec2 v_uv;
in vec4 v_color;

out vec4 fragColor;

void main() {
    vec4 texel = texture(u_texture, v_uv);
    // The canvas works in sRGB as it was authored; colour textures are sampled as linear, so encode them back.
    vec4 color = u_alphaOnly > 0.5 ? vec4(1.0, 1.0, 1.0, texel.r) : vec4(LinearToSrgb(texel.rgb), texel.a);
    fragColor = color * v_color;
}
