// A collector's curtain. Its picture repeats _ScaleX times across, under the print in _CoverTex, and is shaded
// towards both sides.

uniform sampler2D _CoverTex;
uniform float _ScaleX;

vec4 Shade() {
    // The picture is symmetrical, so going there and back over one half of it leaves no seam.
    float across = abs(fract(uv.x * _ScaleX) - 0.5);
    vec4 cloth = Main(vec2(0.5 + min(across, 0.48), uv.y));
    vec4 print = texture(_CoverTex, screenUv);
    float toSide = min(uv.x, 1.0 - uv.x) * _ScaleX;
    vec3 color = (cloth.rgb * (1.0 - print.a) + print.rgb * cloth.a) * mix(0.55, 1.0, smoothstep(0.0, 0.08, toSide));
    return vec4(color, cloth.a) * tint;
}
