#include "skinning.glsl"

uniform mat4 u_viewProj;
uniform mat4 u_model;

in vec3 a_position;

void main() {
#ifdef SKINNED
    gl_Position = u_viewProj * (SkinMatrix() * vec4(a_position, 1.0));
#else
    gl_Position = u_viewProj * (u_model * vec4(a_position, 1.0));
#endif
}
