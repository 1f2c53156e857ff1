#include "common.glsl"

uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;

in vec3 a_position;  // the particle's centre in the world
in vec3 a_normal;    // the corner's offset in metres along the camera's right and up
in vec2 a_uv;
in vec4 a_color;

out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;

void main() {
    vec3 world = a_position + u_cameraRight * a_normal.x + u_cameraUp * a_normal.y;
    v_world = world;
    v_uv = a_uv;
    v_color = vec4(SrgbToLinear(a_color.rgb), a_color.a);
    gl_Position = u_viewProj * vec4(world, 1.0);
}
