uniform vec2 u_screen;  // pixels

in vec3 a_position;  // pixels from the bottom left
in vec2 a_uv;
in vec4 a_color;

out vec2 v_uv;
out vec4 v_color;


void main() {
    v_uv = a_uv;
    v_color = a_color;

    gl_Position = vec4(a_position.xy / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
