// The picture with the render texture _CoverTex laid on it. With _Shimmer the cover swells and fades in slow waves.

uniform sampler2D _CoverTex;
uniform float _Shimmer;

vec4 Shade() {
    vec4 base = Main();
    float wave = 0.5 + 0.5 * sin(time * 2.0 + dot(screenUv, vec2(23.0, 37.0)));
    vec4 cover = texture(_CoverTex, screenUv) * (1.0 - _Shimmer * wave);
    return vec4(base.rgb * (1.0 - cover.a) + cover.rgb * base.a, base.a) * tint;
}
