// The picture with each channel multiplied and then offset.

uniform float _MultiRed, _MultiGreen, _MultiBlue;
uniform float _OffsetRed, _OffsetGreen, _OffsetBlue;

vec4 Shade() {
    vec4 color = Main();
    color.rgb = color.rgb * vec3(_MultiRed, _MultiGreen, _MultiBlue) + vec3(_OffsetRed, _OffsetGreen, _OffsetBlue) * color.a;
    return color * tint;
}
