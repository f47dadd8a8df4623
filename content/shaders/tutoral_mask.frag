// Turns a picture of holes into a mask: opaque everywhere else, with a soft edge.

const float kSoftness = 0.003;  // Of the screen's height.

vec4 Shade() {
    vec2 reach = kSoftness * vec2(screenSize.y / screenSize.x, 1.0);
    float hole = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) hole += Main(clamp(uv + vec2(x, y) * reach * 0.5, 0.001, 0.999)).a;
    }
    return vec4(1.0 - hole / 9.0);
}
