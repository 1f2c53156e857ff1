#include "common.glsl"
#include "skinning.glsl"

uniform mat4 u_model;
uniform vec4 _Tiling; // = 1, 1, 0, 0

in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;

out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;

void main() {
#ifdef SKINNED
    vec4 world = SkinMatrix() * vec4(a_position, 1.0);
#else
    vec4 world = u_model * vec4(a_position, 1.0);
#endif
    v_world = world.xyz;
    v_uv = a_uv * _Tiling.xy + _Tiling.zw;
    v_color = vec4(SrgbToLinear(a_color.rgb), a_color.a);
    gl_Position = u_viewProj * world;
}
