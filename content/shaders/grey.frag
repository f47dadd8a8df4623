// The picture without its colour, for a control that cannot be used: its brightness alone, dimmed by _GreyStrength
// (0 keeps all of it, 1 leaves three fifths).

uniform float _GreyStrength;

const vec3 kLuminance = vec3(0.299, 0.587, 0.114);
const float kMostDimming = 0.4;

vec4 Shade() {
    vec4 color = Main() * tint;
    float grey = dot(color.rgb, kLuminance) * (1.0 - kMostDimming * clamp(_GreyStrength, 0.0, 1.0));
    return vec4(vec3(grey), color.a);
}
