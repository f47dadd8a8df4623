// One tile of a surface that spreads over cells. The tile shows part of a rounded box; a side that lies far outside
// leaves the tile open there, so that neighbours join without a seam. Lengths are in cells from the tile's middle.
// _MainTex is a pattern, one cell large, laid over the colour.

uniform vec4 _Box;      // Left, bottom, right, top.
uniform float _Hollow;  // 1: the surface is everything outside the box, which makes an inner corner.
uniform float _Radius;
uniform vec4 _Color;
uniform vec4 _Rim;
uniform float _Bevel;   // How far the light and shade reach in from the edge.
uniform float _Gloss;
uniform vec2 _Groove;   // The distance from the edge and the half width of a groove that follows it.
uniform float _Band;    // Above 0: nothing further than this from the edge is drawn.
uniform float _Slide;   // Moves the box down.

const float kRimWidth = 0.028;
const vec2 kToLight = vec2(-0.35, 0.94);

vec4 Shade() {
    vec2 at = uv - 0.5 + vec2(0.0, _Slide);
    vec2 beyond = max(_Box.xy - at, at - _Box.zw) + _Radius;
    float outside = length(max(beyond, 0.0)) + min(max(beyond.x, beyond.y), 0.0) - _Radius;
    float depth = mix(-outside, outside, _Hollow);

    // Screen derivatives keep the light where it is, however the tile is turned.
    float pixel = length(dFdx(uv));
    float facing = -dot(vec2(dFdx(depth), dFdy(depth)) / pixel, kToLight);
    float slope = 1.0 - smoothstep(kRimWidth, kRimWidth + _Bevel, depth);
    float streak = smoothstep(0.5, 0.2, abs((depth - kRimWidth) / _Bevel - 0.5)) * smoothstep(0.3, 0.9, facing);

    vec4 pattern = Main();
    vec3 color = _Color.rgb * (1.0 - pattern.a) + pattern.rgb;
    color = mix(color, _Rim.rgb, slope * (0.25 + 0.45 * max(-facing, 0.0)) * (1.0 - max(facing, 0.0)));
    color = mix(color, vec3(1.0), slope * max(facing, 0.0) * 0.3 + streak * _Gloss);
    float groove = clamp((_Groove.y - abs(depth - _Groove.x)) / pixel, 0.0, 1.0);
    color = mix(color, _Rim.rgb, groove * 0.8);
    float rim = clamp((kRimWidth - depth) / pixel + 0.5, 0.0, 1.0);
    vec4 surface = mix(vec4(color, _Color.a), _Rim, rim);

    float cover = clamp(depth / pixel + 0.5, 0.0, 1.0) * float(_Band <= 0.0 || depth < _Band);
    return Premultiply(surface) * cover * tint;
}
