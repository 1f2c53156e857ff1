#include "common.glsl"

uniform sampler2D u_texture;
uniform int u_mode;  // 0 a colour texture; 1 the glyph atlas, whose texture is coverage; 2 a layer of the canvas

in vec2 v_uv;
in vec4 v_color;

out vec4 fragColor;

void main() {
    vec4 texel = texture(u_texture, v_uv);
    // The canvas works in sRGB as it was authored; colour textures are sampled as linear, so encode them back.
    if (u_mode == 2) {
        // Already sRGB and premultiplied; the vertex colour is the group's alpha in every channel.
        fragColor = texel * v_color;
        return;
    }
    vec4 color = u_mode == 1 ? vec4(1.0, 1.0, 1.0, texel.r) : vec4(LinearToSrgb(texel.rgb), texel.a);
    fragColor = color * v_color;
}
