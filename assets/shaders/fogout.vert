#include "common.glsl"
#include "skinning.glsl"

// For what stands wholly past the fog's end: only where it is, since its colour is the fog's.

uniform mat4 u_model;

in vec3 a_position;

void main() {
#ifdef SKINNED
    vec4 world = SkinMatrix() * vec4(a_position, 1.0);
#else
    vec4 world = u_model * vec4(a_position, 1.0);
#endif
    gl_Position = u_viewProj * world;
}
