#include "common.glsl"

uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_skyGround;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform float u_sunSize;
uniform float u_clouds;
uniform vec3 u_cloudColor;
uniform float u_stars;
uniform float u_time;
uniform sampler2D u_skyline;
uniform float u_skylineOn;  // 1 when the scene has a skyline strip

in vec3 v_ray;

out vec4 fragColor;

float Hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x),
               f.y);
}

float Clouds(vec2 p) {
    float sum = 0.0;
    float amplitude = 0.55;
    for (int i = 0; i < 4; ++i) {
        sum += Noise(p) * amplitude;
        p = p * 2.03 + vec2(17.0, 9.0);
        amplitude *= 0.5;
    }
    return sum;
}

void main() {
    vec3 dir = normalize(v_ray);
    float up = dir.y;
    vec3 color;
    if (up >= 0.0) {
        color = mix(u_skyHorizon, u_skyTop, pow(clamp(up, 0.0, 1.0), 0.55));
    } else {
        color = mix(u_skyHorizon, u_skyGround, clamp(-up * 6.0, 0.0, 1.0));
    }

    // Stars: a few cells of a grid on the sphere light up, fading in with the night.
    if (u_stars > 0.0 && up > 0.0) {
        vec2 cell = floor(vec2(atan(dir.z, dir.x) * 160.0, up * 260.0));
        float star = step(0.985, Hash(cell));
        color += vec3(star * u_stars * smoothstep(0.02, 0.3, up) * (0.5 + 0.5 * Hash(cell + 3.1)));
    }

    float toSun = dot(dir, u_sunDir);
    float disc = smoothstep(1.0 - 0.00045 * u_sunSize, 1.0 - 0.0002 * u_sunSize, toSun);
    // The glow's whole powers by squaring: a handful of multiplies where each pow is a logarithm and an exponential.
    float s1 = max(toSun, 0.0);
    float s2 = s1 * s1;
    float s4 = s2 * s2;
    float s8 = s4 * s4;
    float s16 = s8 * s8;
    float s32 = s16 * s16;
    float s128 = s32 * s32 * s32 * s32;
    float glow = s128 * s32 * s16 * s4 * 0.6 + s8 * s2 * 0.18;  // toSun to the 180th and the 10th
    color += u_sunColor * (disc * 4.0 + glow);

    // Clouds on a flat layer overhead, drifting.
    if (u_clouds > 0.0 && up > 0.01) {
        vec2 p = dir.xz / (up + 0.08) * 1.6 + vec2(u_time * 0.004, u_time * 0.0015);
        float density = Clouds(p);
        float cover = smoothstep(1.0 - u_clouds, 1.0 - u_clouds + 0.35, density);
        cover *= smoothstep(0.01, 0.15, up);
        float lit = 0.75 + 0.25 * s4;
        vec3 cloud = u_cloudColor * lit * (0.85 + 0.3 * (density - 0.5));
        color = mix(color, cloud, cover * 0.9);
    }

    // Fog owns the horizon, so far buildings melt into the sky rather than stand on a line.
    if (u_fogColor.a > 0.5) color = mix(color, u_fogColor.rgb, (1.0 - smoothstep(0.0, 0.18, abs(up))) * 0.85);

    // Far hills and blocks on the horizon, three times round. The strip's colours are for a day horizon of #CFE0F0;
    // a darker horizon darkens them as much. The bottom row runs on below the horizon, into the ground's haze.
    const float SkylineHeight = 0.1;  // of the view ray's rise: about six degrees
    if (u_skylineOn > 0.5 && up < SkylineHeight) {
        vec2 uv = vec2(atan(dir.z, dir.x) * (3.0 / 6.2831853), clamp(up / SkylineHeight, 0.005, 0.99));
        vec4 far = textureLod(u_skyline, uv, 0.5);
        vec3 horizon = u_fogColor.a > 0.5 ? u_fogColor.rgb : u_skyHorizon;
        color = mix(color, far.rgb * horizon / vec3(0.624, 0.745, 0.871), far.a);
    }
    fragColor = vec4(LinearToSrgb(color), 1.0);
}
