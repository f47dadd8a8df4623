#pragma once

#include <memory>

#include "core/board/enums.h"
#include "core/prelude.h"

namespace engine {
class RenderTexture;
class Text;
}  // namespace engine

/// Small helpers that the whole core shares.
namespace core::EliminateUtility {

/// The one-letter code of the level text: 0 to 25 are "a" to "z", 26 to 51 are "A" to "Z".
constexpr char NumberToWord(int number) {
    return static_cast<char>(number < 26 ? 'a' + number : 'A' + number - 26);
}

constexpr int WordToNumber(char word) {
    return word >= 'a' && word <= 'z' ? word - 'a' : word - 'A' + 26;
}

constexpr EliminateDirection OppositeDirection(EliminateDirection direction) {
    switch (direction) {
        case EliminateDirection::Up: return EliminateDirection::Down;
        case EliminateDirection::Down: return EliminateDirection::Up;
        case EliminateDirection::Left: return EliminateDirection::Right;
        case EliminateDirection::Right: return EliminateDirection::Left;
        default: return EliminateDirection::None;
    }
}

/// The side of the first cell on which the second lies. Rows count first, so a diagonal is `Up` or `Down`.
constexpr EliminateDirection GridToGridDirection(int fromH, int fromW, int toH, int toW) {
    if (toH != fromH) return toH > fromH ? EliminateDirection::Up : EliminateDirection::Down;
    if (toW != fromW) return toW > fromW ? EliminateDirection::Right : EliminateDirection::Left;
    return EliminateDirection::None;
}

/// The row of Pascal's triangle that has `length` entries.
List<int> CountPascalTriangle(int length);

/// The point at `rate` (0 to 1) of the Bézier curve over `pathPoints`. An empty `pascalTriangle` is worked out here.
Vec2 GetBesierPoint(const List<int>& pascalTriangle, const List<Vec2>& pathPoints, float rate);

// Each of these three draws one scene layer into a screen-sized texture, which it makes when there is none yet.

/// The cells' layer.
void CreateGridsMaskTexture(Ref<engine::Camera> baseCamera, Ref<engine::Camera> maskCamera,
                            std::shared_ptr<engine::RenderTexture>& maskTexture);
/// The holes' layer.
void CreateItemMergeTexture(Ref<engine::Camera> baseCamera, Ref<engine::Camera> maskCamera,
                            std::shared_ptr<engine::RenderTexture>& mergeTexture);
/// The holes' layer, through the material of the camera's `EliminateMask`.
void CreateTutoralMask(Ref<engine::Camera> maskCamera, std::shared_ptr<engine::RenderTexture>& tutoralMask);

std::shared_ptr<engine::RenderTexture> CreateRenderTexture(int width, int height);

/// The sum of the advances of the text's characters, in pixels.
int CountTextPixelLength(Ref<engine::Text> text);

/// An estimate from the hardware.
DevicePerformanceLevel GetDevicePerformanceLevel();

}  // namespace core::EliminateUtility
