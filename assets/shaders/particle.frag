#include "common.glsl"

uniform vec4 _Color;
uniform sampler2D _BaseTex;
uniform float _Intensity; // = 1
uniform float _Soft; // = 1

in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;

out vec4 fragColor;

void main() {
    vec4 base = _Color * texture(_BaseTex, v_uv) * v_color;
    // Without a texture, a soft round puff.
    vec2 c = v_uv * 2.0 - 1.0;
    base.a *= mix(1.0, clamp(1.0 - dot(c, c), 0.0, 1.0), _Soft);
    vec3 color = ApplyFog(base.rgb * _Intensity, distance(v_world, u_cameraPos));
    fragColor = vec4(LinearToSrgb(color), base.a);
}
