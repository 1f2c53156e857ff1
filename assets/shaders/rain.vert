#include "common.glsl"

// The windscreen's rain sheet: its mesh lies in its node's x-y plane, so the model position is a place on the glass.
uniform mat4 u_model;
uniform vec3 u_ambientSky;
uniform vec3 u_sunColor;

in vec3 a_position;

// Metres across and up the glass.
out vec2 v_glass;
out vec3 v_world;
// A drop shows the sky behind it darkened and bent, with a bright fleck that still glints at night.
out vec3 v_dark;
out vec3 v_bright;

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_glass = a_position.xy;
    v_world = world.xyz;
    vec3 sky = u_ambientSky * 0.9 + u_sunColor * 0.08;
    v_dark = LinearToSrgb(sky * 0.5);
    v_bright = LinearToSrgb(max(sky * 1.6 + vec3(0.05), vec3(0.3)));
    gl_Position = u_viewProj * world;
}
