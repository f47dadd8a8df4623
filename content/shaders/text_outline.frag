// A glyph with an even outline. uv1 bounds the glyph's own picture, normal.z is the width in pixels, uv3 the colour.

const int kDirections = 16;

float Ink(vec2 at) {
    return Main(at).a * float(at == clamp(at, uv1.xy, uv1.zw));
}

vec4 Shade() {
    mat2 reach = mat2(dFdx(uv), dFdy(uv)) * normal.z;
    float rim = 0.0;
    for (int i = 0; i < kDirections; ++i) {
        float angle = 6.2831853 * float(i) / float(kDirections);
        vec2 offset = reach * vec2(cos(angle), sin(angle));
        rim = max(rim, max(Ink(uv + offset), Ink(uv + offset * 0.5)));
    }
    vec4 fill = tint * Ink(uv);
    return fill + Premultiply(uv3) * rim * tint.a * (1.0 - fill.a);
}
