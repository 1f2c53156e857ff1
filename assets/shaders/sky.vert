uniform mat4 u_inverseViewProj;

out vec3 v_ray;

void main() {
    // One triangle that covers the screen, on the far plane.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 near = u_inverseViewProj * vec4(corner, -1.0, 1.0);
    vec4 far = u_inverseViewProj * vec4(corner, 1.0, 1.0);
    v_ray = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
