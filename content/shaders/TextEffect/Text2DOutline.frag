// A glyph with an even outline of _OutlineWidth pixels, or, where uv3.x is -1, its shadow with an outline of
// _ShadowOutlineWidth. uv1 bounds the glyph's own picture; the vertex colour fills the glyph.

uniform vec4 _OutlineColor;
uniform float _OutlineWidth;
uniform vec4 _ShadowOutlineColor;
uniform float _ShadowOutlineWidth;

const int kDirections = 16;

float Ink(vec2 at) {
    return Main(at).a * float(at == clamp(at, uv1.xy, uv1.zw));
}

vec4 Shade() {
    bool shadow = uv3.x < -0.5;
    float width = shadow ? _ShadowOutlineWidth : _OutlineWidth;
    vec4 rimColor = shadow ? _ShadowOutlineColor * vec4(1.0, 1.0, 1.0, tint.a) : _OutlineColor;
    mat2 reach = mat2(dFdx(uv), dFdy(uv)) * width;
    float rim = 0.0;
    for (int i = 0; i < kDirections; ++i) {
        float angle = 6.2831853 * float(i) / float(kDirections);
        vec2 offset = reach * vec2(cos(angle), sin(angle));
        rim = max(rim, max(Ink(uv + offset), Ink(uv + offset * 0.5)));
    }
    vec4 fill = tint * Ink(uv);
    return fill + Premultiply(rimColor) * rim * tint.a * (1.0 - fill.a);
}
