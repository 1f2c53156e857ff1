#include "common.glsl"

// What stands wholly past the fog's end shows the fog's colour, exactly as the lit program would shade it there.

uniform vec4 _Color;

out vec4 fragColor;

void main() {
    fragColor = vec4(LinearToSrgb(u_fogColor.rgb), _Color.a);
}
