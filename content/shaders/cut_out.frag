// The picture, only where the render texture _MaskTex is opaque.

uniform sampler2D _MaskTex;

vec4 Shade() { return Main() * texture(_MaskTex, screenUv).a * tint; }
