// A guide's overlay with a round hole: the overlay's colour everywhere but inside the circle, with a soft rim.
// Lengths are in the overlay's own units, its centre at (0, 0).

uniform vec4 _Center;          // The hole's centre.
uniform float _CircleDiameter;
uniform float _SliderBorder;   // How far the rim fades, inwards from the circle's edge.
uniform vec4 _Size;            // The overlay's width and height.

vec4 Shade() {
    vec2 at = (uv - 0.5) * _Size.xy - _Center.xy;
    float radius = _CircleDiameter * 0.5;
    float cover = smoothstep(radius - max(_SliderBorder, 0.5), radius, length(at));
    return tint * cover;
}
