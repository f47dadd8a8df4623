#pragma once

#include <array>

#include "engine/base/math.h"

/// The band that the board's line mesh lays along `kBandPath`, a unit wide, for a picture as high as it is wide:
/// straight runs and, at the turn to the left and at the one to the right, a square cut along its diagonal into two
/// halves that normal.z tells the strip shader to round. The line mesh's tests hold what it makes against it, and the
/// shaders' tests draw it on both renderers.
struct BandVertex {
    engine::Vec2 position;
    engine::Vec2 uv;
    engine::Vec3 normal;
};

inline constexpr std::array<engine::Vec2, 4> kBandPath{{{0, 0}, {0, 2}, {-3, 2}, {-3, 4}}};

inline constexpr BandVertex kBandVertices[] = {
    {{-0.5, 0}, {0, 0}, {1, 0, 0}},          {{0.5, 0}, {1, 0}, {1, 0, 0}},
    {{-0.5, 1.5}, {0, 1.5}, {1, 0, 0}},      {{0.5, 1.5}, {1, 1.5}, {1, 0, 0}},
    {{-0.5, 1.5}, {0, 1.5}, {1, 1.5, 0.55}}, {{0.5, 1.5}, {1, 1.5}, {1, 1.5, 0.55}},
    {{0.5, 2.5}, {1, 2.5}, {1, 1.5, 0.55}},  {{-0.5, 1.5}, {0, 2.5}, {1, 2.5, 0.75}},
    {{-0.5, 2.5}, {1, 2.5}, {1, 2.5, 0.75}}, {{0.5, 2.5}, {1, 1.5}, {1, 2.5, 0.75}},
    {{-0.5, 1.5}, {0, 2.5}, {1, 0, 0}},      {{-0.5, 2.5}, {1, 2.5}, {1, 0, 0}},
    {{-2.5, 1.5}, {0, 4.5}, {1, 0, 0}},      {{-2.5, 2.5}, {1, 4.5}, {1, 0, 0}},
    {{-2.5, 1.5}, {0, 4.5}, {1, 4.5, 0.65}}, {{-2.5, 2.5}, {1, 4.5}, {1, 4.5, 0.65}},
    {{-3.5, 1.5}, {0, 5.5}, {1, 4.5, 0.65}}, {{-3.5, 2.5}, {0, 5.5}, {1, 5.5, 0.85}},
    {{-2.5, 2.5}, {1, 5.5}, {1, 5.5, 0.85}}, {{-3.5, 1.5}, {0, 4.5}, {1, 5.5, 0.85}},
    {{-3.5, 2.5}, {0, 5.5}, {1, 0, 0}},      {{-2.5, 2.5}, {1, 5.5}, {1, 0, 0}},
    {{-3.5, 4}, {0, 7}, {1, 0, 0}},          {{-2.5, 4}, {1, 7}, {1, 0, 0}},
};

inline constexpr int kBandTriangles[] = {1,  0,  2,  2,  3,  1,  5,  4,  6,  7,  8,  9,  11, 10, 12,
                                         12, 13, 11, 15, 14, 16, 17, 18, 19, 21, 20, 22, 22, 23, 21};
