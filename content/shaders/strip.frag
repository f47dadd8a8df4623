// The band of an EliminateLineMesh, with round corners and an end cap. Scrolling the texture draws the band in.
// Pictures run upwards along the band: _MainTex repeats, and the cap stands on top of its last repeat.

uniform sampler2D _EndTex1;
uniform sampler2D _EndTex2;      // The cap for an end that points down.
uniform float _EndTexRate;       // From the first cap to the second.
uniform float _HeightThreshold;  // The band's length. Like the next two, in repeats of _MainTex.
uniform float _EndTexUVHeight;
uniform float _FillUVHeight;     // Makes the repeats end exactly at the cap.
uniform float _WidthScale;

// In a corner, normal holds the picture's aspect, the V of the nearest straight edge, and which half of which turn it is.
vec2 RoundCorner(vec2 at) {
    if (normal.z < 0.5) return at;
    bool turnsLeft = fract(normal.z * 5.0) > 0.5;
    float away = normal.z < 0.7 ? 1.0 : -1.0;
    float side = _WidthScale / normal.x;
    float edge = normal.y + mainTextureOffset.y;
    vec2 fromInner = vec2(turnsLeft ? at.x : 1.0 - at.x, (at.y - edge) * away / side);
    float radius = length(fromInner);
    float swept = atan(fromInner.y, max(fromInner.x, 1e-5)) / 1.5707963;
    return vec2(turnsLeft ? radius : 1.0 - radius, edge + away * swept * side);
}

vec4 Shade() {
    vec2 at = RoundCorner(uv);
    vec2 cap = vec2(at.x, 1.0 - (_HeightThreshold - at.y) / _EndTexUVHeight);
    vec2 capInside = clamp(cap, 0.01, 0.99);  // The pictures repeat, so their edges would bleed.
    vec4 end = mix(texture(_EndTex1, capInside), texture(_EndTex2, capInside), _EndTexRate);
    vec4 body = Main(vec2(at.x, at.y + _FillUVHeight));
    return (cap.y < 0.0 ? body : end) * tint * float(at.x >= 0.0 && at.x <= 1.0 && cap.y <= 1.0);
}
