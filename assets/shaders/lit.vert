#include "common.glsl"
#include "skinning.glsl"

uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_shadowMatrix;
uniform vec4 _Tiling; // = 1, 1, 0, 0

in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
in vec4 a_color;

out vec3 v_world;
out vec3 v_normal;  // of unit length at the corners; the pixels take it as it comes between them
#ifdef TEXTURED
out vec2 v_uv;
#endif
out vec4 v_color;  // linear colour, and alpha: a model may fade a blob shadow's edge there
out vec3 v_shadow;

void main() {
#ifdef SKINNED
    mat4 skin = SkinMatrix();
    vec4 world = skin * vec4(a_position, 1.0);
    v_normal = normalize(mat3(skin) * a_normal);
#else
    vec4 world = u_model * vec4(a_position, 1.0);
    v_normal = normalize(u_normalMatrix * a_normal);
#endif
    v_world = world.xyz;
#ifdef TEXTURED
    v_uv = a_uv * _Tiling.xy + _Tiling.zw;
#endif
    v_color = vec4(SrgbToLinear(a_color.rgb), a_color.a);
#ifdef SHADOWED
    vec4 shadow = u_shadowMatrix * world;
    v_shadow = shadow.xyz / shadow.w;
#else
    v_shadow = vec3(0.0);
#endif
    gl_Position = u_viewProj * world;
}
