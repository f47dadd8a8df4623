#pragma once

#include <optional>
#include <vector>

#include "engine/render/picture_scale.h"

namespace engine {

/// A picture that a frame lacks, at the scale it asks for.
struct DeferredPicture : Rasterisation {
    /// The level of a picture that is not large; a large one has none.
    std::optional<int> level{};
};

/// The pictures that a frame lacks, noted while it is laid out, so that the frame learns all it needs before any is
/// rasterised and they are rasterised together, side by side where they allow it. Deferrals nest: a frame that shows a
/// render texture lays that texture's list out while it is itself still noting what it lacks.
class PictureDeferral {
public:
    void Defer() { deferrals++; }
    /// Whether a picture that is not there yet is to be noted rather than rasterised at once.
    bool Deferring() const { return deferrals > 0; }
    /// Notes the picture, once however often the frame asks for it.
    void Note(DeferredPicture picture);

    struct Ended {
        /// What was noted since the last deferral ended, rasterised, in the order in which the frame first asked.
        std::vector<DeferredPicture> rasterised;
        /// Whether anything was rasterised meanwhile, by a nested deferral too: whatever was found as the white spot
        /// must then be found again.
        bool findAgain = false;
    };
    /// Ends the innermost deferral and rasterises what was noted, no side longer than `largestSide`.
    Ended End(int largestSide = kLargestPictureSide);

private:
    std::vector<DeferredPicture> noted;
    int deferrals = 0;
    /// Whether a nested deferral rasterised what the outer ones may have found as the white spot.
    bool rasterisedWhileNested = false;
};

}  // namespace engine
