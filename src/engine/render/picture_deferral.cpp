/*
 * Gathers missing pictures without duplicates until a deferral ends, then rasterises the batch and
 * returns it with a flag that remembers nested work.
 */
#include "engine/render/picture_deferral.h"

#include <algorithm>
#include <utility>

namespace engine {

void PictureDeferral::Note(DeferredPicture picture) {
    const auto isSame = [&](const DeferredPicture& other) {
        return other.picture == picture.picture && other.scale == picture.scale && other.level == picture.level;
    };
    if (std::ranges::none_of(noted, isSame)) noted.push_back(std::move(picture));
}

PictureDeferral::Ended PictureDeferral::End(int largestSide) {
    deferrals = std::max(deferrals - 1, 0);
    const bool any = !noted.empty();
    bool findAgain = any;
    if (Deferring()) {
        rasterisedWhileNested |= any;
    } else {
        // The outermost end reports what nested ends rasterised, even with nothing noted itself,
        // and clears the flag for the next round.
        findAgain |= std::exchange(rasterisedWhileNested, false);
    }
    if (any) {
        std::vector<Rasterisation*> jobs;
        // The jobs point into `noted`, so the bitmaps land there before the list is moved out.
        for (DeferredPicture& picture : noted) jobs.push_back(&picture);
        RasteriseAll(jobs, largestSide);
    }
    return {std::exchange(noted, {}), findAgain};
}

}  // namespace engine
