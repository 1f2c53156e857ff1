#include "common.glsl"

const int MaxLights = 8;

uniform vec4 _Color;
uniform sampler2D _BaseTex;
uniform vec4 _EmissionColor; // = 0, 0, 0, 0
uniform float _Intensity; // = 1
uniform float _DirtAmount; // = 0
uniform vec4 _DirtColor; // = 0.35, 0.3, 0.22, 1
uniform float _Cutoff; // = 0.5

uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_sunDir;    // toward the sun
uniform vec3 u_sunColor;
uniform int u_lightCount;
uniform vec4 u_lightPos[MaxLights];    // xyz, 1 / range squared
uniform vec3 u_lightColor[MaxLights];
uniform vec4 u_lightSpot[MaxLights];   // direction, cosine of the half angle (-2 for a point light)
#ifdef SHADOWED
uniform sampler2DShadow u_shadowMap;
#endif

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_shadow;

out vec4 fragColor;

float SunShadow(float facing) {
#ifdef SHADOWED
    if (v_shadow.x <= 0.0 || v_shadow.x >= 1.0 || v_shadow.y <= 0.0 || v_shadow.y >= 1.0 || v_shadow.z >= 1.0)
        return 1.0;
    // A slope-scaled bias keeps surfaces from shadowing themselves.
    float bias = 0.0008 + 0.002 * (1.0 - facing);
    vec3 at = vec3(v_shadow.xy, v_shadow.z - bias);
    // One tap: the comparison is filtered over four texels already, which softens the edge enough in a toy town.
    return texture(u_shadowMap, at);
#else
    return 1.0;
#endif
}

void main() {
    vec4 texel = texture(_BaseTex, v_uv);
    vec4 base = _Color * texel * vec4(1.0, 1.0, 1.0, v_color.a);
#ifdef CUTOUT
    // Only cut-out materials discard: a discard anywhere costs early depth rejection in software.
    if (base.a < _Cutoff) discard;
#endif
    vec3 albedo = base.rgb * v_color.rgb;
    albedo = mix(albedo, _DirtColor.rgb, clamp(_DirtAmount, 0.0, 1.0) * 0.7);

    vec3 n = v_normal;
    if (!gl_FrontFacing) n = -n;
    float facing = dot(n, u_sunDir);
    float sun = max(facing, 0.0);
    if (sun > 0.0) sun *= SunShadow(facing);
    vec3 light = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5) + u_sunColor * sun;

#ifdef LAMPS
    for (int i = 0; i < MaxLights; ++i) {
        if (i >= u_lightCount) break;
        vec3 toLight = u_lightPos[i].xyz - v_world;
        float d2 = dot(toLight, toLight);
        // Smooth to zero at the range, about inverse-square inside it; no square root or division but the one.
        float x2 = d2 * u_lightPos[i].w;  // w holds 1 / range squared
        if (x2 >= 1.0) continue;
        vec3 l = toLight * inversesqrt(max(d2, 1e-8));
        float fade = 1.0 - x2;
        float attenuation = fade * fade / (1.0 + 12.0 * x2);
        float cone = 1.0;
        if (u_lightSpot[i].w > -1.5) {
            float c = dot(-l, u_lightSpot[i].xyz);
            cone = smoothstep(u_lightSpot[i].w, u_lightSpot[i].w + 0.1, c);
        }
        // Wrapped diffuse so lamp pools also light the sides of things a little.
        float diffuse = clamp(dot(n, l) * 0.8 + 0.2, 0.0, 1.0);
        light += u_lightColor[i] * (diffuse * attenuation * cone);
    }
#endif

    vec3 color = albedo * light * _Intensity + _EmissionColor.rgb * texel.rgb;
    color = ApplyFog(color, distance(v_world, u_cameraPos));
    fragColor = vec4(LinearToSrgb(color), base.a);
}
