// Shared by the scene's shaders. Lighting is worked out in linear light and written out sRGB-encoded.

uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
uniform vec4 u_fogColor;   // linear rgb, and 1 when fog is on
uniform vec4 u_fogParams;  // mode (1 linear, 2 exp, 3 exp2), density, start, end

vec3 SrgbToLinear(vec3 c) {
    return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878);
}

vec3 LinearToSrgb(vec3 c) {
    c = max(c, vec3(0.0));
    return max(1.055 * pow(c, vec3(0.416666667)) - 0.055, vec3(0.0));
}

// How much of the surface still shows through the fog, 0..1.
float FogVisibility(float distance) {
    float mode = u_fogParams.x;
    if (mode < 0.5) return 1.0;
    if (mode < 1.5) return clamp((u_fogParams.w - distance) / max(u_fogParams.w - u_fogParams.z, 0.001), 0.0, 1.0);
    float d = u_fogParams.y * distance;
    return mode < 2.5 ? exp(-d) : exp(-d * d);
}

vec3 ApplyFog(vec3 color, float distance) {
    return mix(u_fogColor.rgb, color, FogVisibility(distance));
}
