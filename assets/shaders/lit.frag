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
uniform int u_pointCount;              // the point lights come first, the spots after them
uniform vec4 u_lightPos[MaxLights];    // xyz, 1 / range squared
uniform vec3 u_lightColor[MaxLights];
uniform vec4 u_lightSpot[MaxLights];   // a spot's direction and the cosine of its half angle
#ifdef SHADOWED
uniform sampler2DShadow u_shadowMap;
#endif

in vec3 v_world;
in vec3 v_normal;
#ifdef TEXTURED
in vec2 v_uv;
#endif
in vec4 v_color;
in vec3 v_shadow;

out vec4 fragColor;

#ifdef LAMPS
// Lamp i's light on this pixel before any cone: about inverse-square, smooth to nothing at the range, and a wrapped
// diffuse so that lamp pools also light the sides of things a little. `along` is the cosine between the lamp's
// direction and the way from it to the pixel. No branch for lamps out of reach: the software rasteriser does skip a
// branch's body where no pixel of a block takes it, but skipping this one measured no faster.
vec3 Lamp(int i, vec3 n, out float along) {
    vec3 toLight = u_lightPos[i].xyz - v_world;
    float d2 = dot(toLight, toLight);
    float x2 = d2 * u_lightPos[i].w;
    float fade = max(1.0 - x2, 0.0);
    float rs = inversesqrt(max(d2, 1e-8));
    along = -dot(toLight, u_lightSpot[i].xyz) * rs;
    float diffuse = clamp(dot(n, toLight) * rs * 0.8 + 0.2, 0.0, 1.0);
    return u_lightColor[i] * (diffuse * fade * fade / (1.0 + 12.0 * x2));
}
#endif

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
#ifdef TEXTURED
    vec4 texel = texture(_BaseTex, v_uv);
#else
    // Most of the town is coloured by its corners alone: a white picture would be read at every pixel for nothing,
    // and its coordinates set up for every triangle.
    const vec4 texel = vec4(1.0);
#endif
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
    float along;
    for (int i = 0; i < u_pointCount; ++i) light += Lamp(i, n, along);
    for (int i = u_pointCount; i < u_lightCount; ++i) {
        vec3 lamp = Lamp(i, n, along);
        // Full inside the cone, nothing a tenth of a cosine outside it: a smoothstep with its division worked out.
        float t = clamp((along - u_lightSpot[i].w) * 10.0, 0.0, 1.0);
        light += lamp * (t * t * (3.0 - 2.0 * t));
    }
#endif

    vec3 color = albedo * light * _Intensity + _EmissionColor.rgb * texel.rgb;
    color = ApplyFog(color, distance(v_world, u_cameraPos));
    fragColor = vec4(LinearToSrgb(color), base.a);
}
