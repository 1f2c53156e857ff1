#include "common.glsl"

// Drops on the windscreen, seen from the cab. Two layers of drops fade in one after the other; each wiper blade
// clears the arc it passes, and drops gather again there the longer ago it passed.
// The blades' place, every frame: 0 parked, 1 at the top of the sweep; their way: 1 up, 0 down. How far drops have
// already come back on the swept glass (less in fast mode). The pivots (left x, y, right x, y) and the blade's reach
// are metres on the glass, the sweep is degrees from parked to the top.
uniform float _Drops1; // = 0
uniform float _Drops2; // = 0
uniform float _Blade; // = 0
uniform float _BladeDir; // = 1
uniform float _WiperAdd; // = 0
uniform vec4 _WiperPivots; // = -0.5, 0, 0.5, 0
uniform float _WiperReach; // = 0.6
uniform float _WiperSweep; // = 95

in vec2 v_glass;
in vec3 v_world;
// The drop's two shades, already encoded: the same on the whole sheet, so worked out per corner.
in vec3 v_dark;
in vec3 v_bright;

out vec4 fragColor;

// Two numbers in 0..1 from a cell; products and fractions only, where a sine costs a long polynomial on the CPU.
vec2 Hash2(vec2 p) {
    vec3 q = fract(p.xyx * vec3(0.1031, 0.1137, 0.0973));
    q += dot(q, q.yzx + 19.19);
    return fract((q.xx + q.yz) * q.zy);
}

// atan(y, x) to within a hundredth of a degree, for the wiper's edge: a fraction of the cost of the exact one.
float Angle(float y, float x) {
    float ax = abs(x), ay = abs(y);
    float t = min(ax, ay) / max(max(ax, ay), 1e-6);
    float s = t * t;
    float a = ((-0.0464964749 * s + 0.15931422) * s - 0.327622764) * s * t + t;
    if (ay > ax) a = 1.57079637 - a;
    if (x < 0.0) a = 3.14159274 - a;
    return y < 0.0 ? -a : a;
}

// One layer of drops on a grid of `cell` metres: alpha in x, a highlight in y.
vec2 Drops(vec2 at, float cell, float seed) {
    vec2 grid = at / cell;
    vec2 id = floor(grid);
    vec2 h = Hash2(id + seed);
    if (h.x < 0.45) return vec2(0.0);
    vec2 centre = 0.25 + 0.5 * Hash2(id + seed + 17.0);
    float radius = mix(0.18, 0.42, h.y);
    // A drop sags a little: narrower at the top.
    vec2 d = (fract(grid) - centre) / radius;
    d.x *= 1.0 + 0.25 * d.y;
    float r = length(d);
    // Mostly clear: a darker rim where the drop bends the light, and a fleck where it catches it.
    float body = 1.0 - smoothstep(0.75, 1.0, r);
    float rim = body * smoothstep(0.35, 0.9, r);
    float shine = (1.0 - smoothstep(0.0, 0.45, length(d - vec2(-0.3, 0.35)))) * body;
    body = mix(body * 0.35, 1.0, rim) * body;
    return vec2(body, shine);
}

// How far drops have come back here, 0 just wiped to 1 untouched, for the blade on `pivot` parked toward `parked`.
float Wiped(vec2 pivot, float parked) {
    vec2 d = v_glass - pivot;
    float r = length(d);
    if (_Blade <= 0.0 || r > _WiperReach) return 1.0;
    float sweep = radians(_WiperSweep);
    // The point's angle from the parked blade, 0 to the sweep, whichever way the blade turns.
    float angle = Angle(d.y, d.x * parked);
    if (angle < -0.05 || angle > sweep + 0.05) return 1.0;
    float blade = _Blade * sweep;
    // Angles the blade has turned through since it crossed this point, on this stroke or the last.
    float since = _BladeDir > 0.5 ? (angle <= blade ? blade - angle : angle + blade)
                                  : (angle >= blade ? angle - blade : 2.0 * sweep - angle - blade);
    float strokes = since / sweep;
    return clamp(strokes * strokes * 0.35 + _WiperAdd * 0.3, 0.0, 1.0);
}

void main() {
    float back = min(Wiped(_WiperPivots.xy, 1.0), Wiped(_WiperPivots.zw, -1.0));
    vec2 small = Drops(v_glass, 0.028, 3.0) * _Drops1;
    vec2 large = Drops(v_glass + vec2(0.013, 0.021), 0.047, 11.0) * _Drops2;
    float body = max(small.x, large.x) * back;
    float shine = max(small.y, large.y) * back;
    float film = 0.05 * max(_Drops1, _Drops2) * back;
    fragColor = vec4(mix(v_dark, v_bright, shine), clamp(body * 0.5 + shine * 0.35 + film, 0.0, 0.85));
}
