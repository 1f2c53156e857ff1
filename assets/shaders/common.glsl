// Shared by the scene's shaders. Lighting is worked out in linear light and written out sRGB-encoded.

uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
uniform vec4 u_fogColor;   // linear rgb, and 1 when fog is on
uniform vec4 u_fogParams;  // mode (1 linear, 2 exp, 3 exp2), density, start, end

vec3 SrgbToLinear(vec3 c) {
    return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878);
}

// Within 2.5/255 of the exact curve, like the power law it replaced, but three square roots cost far less than the
// three logarithms and exponentials of a pow when shaders run on the CPU.
vec3 LinearToSrgb(vec3 c) {
    c = max(c, vec3(0.0));
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    return max(0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c, vec3(0.0));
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
