#include "common.glsl"

uniform vec4 _Color;
uniform sampler2D _BaseTex;
uniform float _Intensity; // = 1
// 1 fogged, 0 never; 2 for added light, which fades out in the fog instead of turning the fog's colour.
uniform float _Fogged; // = 1
// 1 where the texture is a camera's picture, which holds colours already sRGB-encoded in a plain target: decoding
// and encoding it again would lose the dark tones.
uniform float _Encoded; // = 0

in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;

out vec4 fragColor;

void main() {
    vec4 picture = texture(_BaseTex, v_uv);
    if (_Encoded > 0.5) {
        fragColor = picture;  // shown as it was drawn, unlit and unfogged
        return;
    }
    vec4 base = _Color * picture * v_color;
    vec3 color = base.rgb * _Intensity;
    if (_Fogged > 1.5) {
        color *= FogVisibility(distance(v_world, u_cameraPos));
    } else if (_Fogged > 0.5) {
        color = ApplyFog(color, distance(v_world, u_cameraPos));
    }
    fragColor = vec4(LinearToSrgb(color), base.a);
}
