// A guide's overlay with a rounded rectangular hole: the overlay's colour everywhere but inside the rectangle, whose
// edge fades outwards over _SliderBorder. Lengths are in the overlay's own units, its centre at (0, 0).

uniform vec4 _Center;        // The hole's centre.
uniform float _RectWidth;    // Half the hole's width and height inside its fading rim.
uniform float _RectHeight;
uniform float _SliderBorder;
uniform vec4 _Size;          // The overlay's width and height.

vec4 Shade() {
    vec2 at = abs((uv - 0.5) * _Size.xy - _Center.xy) - vec2(_RectWidth, _RectHeight);
    float outside = length(max(at, 0.0)) + min(max(at.x, at.y), 0.0);
    float cover = smoothstep(0.0, max(_SliderBorder, 0.5), outside);
    return tint * cover;
}
