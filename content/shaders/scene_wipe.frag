// The wipe between two decoration scenes: a round opening about the middle of the screen, which covers the corners at
// _R 1 and has closed at _R 0. Outside it, the picture's colour.

uniform float _R;

vec4 Shade() {
    vec2 fromMiddle = (screenUv - 0.5) * vec2(screenSize.x / screenSize.y, 1.0);
    // Half the diagonal of the tallest screen, and a little more, so that 1 leaves nothing covered.
    float radius = _R * 0.75;
    float covered = smoothstep(radius - 0.012, radius + 0.012, length(fromMiddle));
    return Main() * tint * covered;
}
