// The one vertex shader. Positions arrive already placed on the target, from (0, 0) to (1, 1).

layout(location = 0) in vec4 inPositionAndUv;
layout(location = 1) in vec4 inRegion;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec4 inUv1;
layout(location = 4) in vec4 inUv3;
layout(location = 5) in vec3 inNormal;
layout(location = 6) in vec3 inFlags;

out vec2 uv;
out vec2 atlasUv;
out vec2 screenUv;
out vec4 tint;
out vec4 uv1;
out vec4 uv3;
out vec3 normal;
flat out vec4 region;
flat out vec3 flags;

void main() {
    screenUv = inPositionAndUv.xy;
    uv = inPositionAndUv.zw;
    atlasUv = mix(inRegion.xy, inRegion.zw, uv);
    tint = inColor;
    uv1 = inUv1;
    uv3 = inUv3;
    normal = inNormal;
    region = inRegion;
    flags = inFlags;
    gl_Position = vec4(screenUv * 2.0 - 1.0, 0.0, 1.0);
}
