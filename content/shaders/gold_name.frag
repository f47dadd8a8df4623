// A VIP name in gold: a gradient from deep amber at the foot of the line to pale gold at its top, and a gleam that
// crosses the written part of the line every few seconds. normal.xy is the vertex's place in the text's rectangle,
// _Border that rectangle (left, right, bottom, top), _Range the written share of its width. normal.z is 1 on the
// letters; a rim or an outline's copies around them (0) keep their own colour.

uniform vec4 _Border;
uniform float _Range;
uniform float _ExtraRange;

const vec3 kFoot = vec3(0.80, 0.40, 0.04);
const vec3 kMiddle = vec3(1.00, 0.78, 0.18);
const vec3 kTop = vec3(1.00, 0.97, 0.72);
const float kGleamsPerSecond = 0.35;
const float kGleamWidth = 0.08;
const float kGleamSlant = 0.12;

vec4 Shade() {
    if (normal.z < 0.5) return Main() * tint;
    float ink = Main().a * tint.a;
    vec2 at = normal.xy;
    float up = clamp((at.y - _Border.z) / max(_Border.w - _Border.z, 1.0), 0.0, 1.0);
    float across = clamp((at.x - _Border.x) / max(_Border.y - _Border.x, 1.0), 0.0, 1.0);
    vec3 gold = up < 0.5 ? mix(kFoot, kMiddle, up * 2.0) : mix(kMiddle, kTop, (up - 0.5) * 2.0);
    float span = _Range + _ExtraRange;
    float centre = fract(time * kGleamsPerSecond) * (span + 2.0 * kGleamWidth) - kGleamWidth;
    float gleam = 1.0 - smoothstep(0.0, kGleamWidth, abs(across - centre - (up - 0.5) * kGleamSlant));
    gold = mix(gold, vec3(1.0), gleam * 0.75);
    return vec4(gold * ink, ink);
}
