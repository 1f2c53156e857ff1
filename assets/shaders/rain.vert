#include "common.glsl"

// The windscreen's rain sheet: its mesh lies in its node's x-y plane, so the model position is a place on the glass.
uniform mat4 u_model;

in vec3 a_position;

// Metres across and up the glass.
out vec2 v_glass;
out vec3 v_world;

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_glass = a_position.xy;
    v_world = world.xyz;
    gl_Position = u_viewProj * world;
}
