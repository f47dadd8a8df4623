// Goes before every .frag file, which declares its material's properties as uniforms and defines Shade().
// Pictures, render textures, `tint` and the result are premultiplied; a colour property is not.

precision highp float;

in vec2 uv;        // Within the picture: (0, 0) is its bottom left.
in vec2 screenUv;  // Within the screen, and so within any render texture.
in vec4 tint;
in vec4 uv1;
in vec4 uv3;
in vec3 normal;

uniform float time;       // Seconds, come round to 0 every 65536 (about 18 hours).
uniform vec2 screenSize;  // Pixels.
uniform vec2 mainTextureOffset;  // The material's, which is already part of `uv`.
uniform sampler2D _MainTex;
uniform sampler2D _GridMaskTexture;

in vec2 atlasUv;
flat in vec4 region;
flat in vec3 flags;  // Additive, masked, is a sprite.
out vec4 fragment;

// The sprite, or else the material's _MainTex, at this fragment.
vec4 Main() { return texture(_MainTex, atlasUv); }

// The same at another point. A sprite is clear beyond its edges; a material's picture repeats.
vec4 Main(vec2 at) {
    float outside = flags.z * float(at != clamp(at, 0.0, 1.0));
    return texture(_MainTex, mix(region.xy, region.zw, at)) * (1.0 - outside);
}

// 1 over the board's cells and frame, 0 elsewhere, the frame's shadow included.
float GridMask() { return smoothstep(0.4, 0.8, texture(_GridMaskTexture, screenUv).a); }

vec4 Premultiply(vec4 color) { return vec4(color.rgb * color.a, color.a); }

vec4 Shade();

void main() {
    fragment = Shade();
#ifdef MASKED
    fragment *= mix(1.0, GridMask(), flags.y);
#endif
    fragment.a *= 1.0 - flags.x;
}
