// Shared by the scene's shaders. Lighting is worked out in linear light and written out sRGB-encoded.

uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
uniform vec4 u_fogColor;   // linear rgb, and 1 when fog is on
// Visibility at a distance d: clamp(d * x + y, 0, 1) * 2^-(d * z + d * d * w).
uniform vec4 u_fogParams;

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

// How much of the surface still shows through the fog, 0..1. Linear fog is one multiply-add: the exponential kinds,
// which cost an exponential for every pixel, are compiled in only where a scene asks for them.
float FogVisibility(float distance) {
    float visible = clamp(distance * u_fogParams.x + u_fogParams.y, 0.0, 1.0);
#ifdef EXP_FOG
    visible *= exp2(-distance * (u_fogParams.z + distance * u_fogParams.w));
#endif
    return visible;
}

vec3 ApplyFog(vec3 color, float distance) {
    return mix(u_fogColor.rgb, color, FogVisibility(distance));
}
