// A band of light that sweeps across a picture: _Lengthlitandlar is its half width in picture widths, _SkewRadio its
// slant, _Power its strength, _MoveSpeed how fast it travels while _MoveTime runs; _LargeWidth and _LittleWidth
// sharpen a bright rim on each side of the band. The rates place the sprite within its texture.

uniform vec4 _FlowlightColor;
uniform float _Power;
uniform float _MoveSpeed;
uniform float _LargeWidth;
uniform float _LittleWidth;
uniform float _SkewRadio;
uniform float _Lengthlitandlar;
uniform float _MoveTime;
uniform float _WidthRate;
uniform float _HeightRate;
uniform float _XOffset;
uniform float _YOffset;

// One pass across takes ten seconds at speed 1.
const float kPassesPerSpeed = 0.1;
const float kRimWeight = 0.5;

vec4 Shade() {
    vec4 base = Main() * tint;
    vec2 at = vec2((uv.x - _XOffset) / max(_WidthRate, 1e-4), (uv.y - _YOffset) / max(_HeightRate, 1e-4));
    float travel = 1.0 + 2.0 * _Lengthlitandlar + _SkewRadio;
    float centre = fract(_MoveTime * _MoveSpeed * kPassesPerSpeed) * travel - _Lengthlitandlar - _SkewRadio;
    float distance = abs(at.x - at.y * _SkewRadio - centre);
    float band = 1.0 - smoothstep(0.0, max(_Lengthlitandlar, 1e-4), distance);
    float rim = 1.0 - smoothstep(_LittleWidth, _LittleWidth + _LargeWidth * 100.0, abs(distance - _Lengthlitandlar));
    float light = clamp(band + rim * kRimWeight, 0.0, 1.0) * _Power * base.a;
    vec3 lit = base.rgb + _FlowlightColor.rgb * _FlowlightColor.a * light;
    return vec4(min(lit, vec3(base.a)), base.a);
}
