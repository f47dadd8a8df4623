// A picture that shows only where a screen-sized mask is opaque.

uniform sampler2D _MaskTex;

vec4 Shade() { return Main() * tint * texture(_MaskTex, screenUv).a; }
