/*
 * Works out points of Bézier curves from binomial weights, and sorts devices into three levels by
 * their hardware facts.
 */
#include "core/board/utility.h"

#include "engine/host/device.h"

namespace core::EliminateUtility {

List<int> CountPascalTriangle(int length) {
    List<int> row(length, 1);
    for (int level = 2; level < length; ++level) {
        // Goes from right to left, so that `row[k - 1]` still holds the previous level. For length
        // 4 the row goes from 1 1 1 1 through 1 2 1 1 to 1 3 3 1.
        for (int k = level - 1; k > 0; --k) row[k] += row[k - 1];
    }
    return row;
}

Vec2 GetBesierPoint(const List<int>& pascalTriangle, const List<Vec2>& pathPoints, float rate) {
    const int count = pathPoints.Count();
    if (pascalTriangle.empty() && count > 0) return GetBesierPoint(CountPascalTriangle(count), pathPoints, rate);

    // By multiplication, because `std::pow` may round differently from one C library to the next.
    const auto power = [](float base, int exponent) {
        float result = 1;
        for (int i = 0; i < exponent; ++i) result *= base;
        return result;
    };
    Vec2 point{};
    for (int k = 0; k < count; ++k) {
        // Three points at rate 0.5 weigh 0.25, 0.5 and 0.25. Without points the result stays zero.
        point += float(pascalTriangle[k]) * pathPoints[k] * power(rate, k) * power(1 - rate, count - 1 - k);
    }
    return point;
}

DevicePerformanceLevel GetDevicePerformanceLevel() {
    constexpr int kIntegratedGraphicsVendor = 0x8086;
    const engine::Device::Facts& device = engine::Device::Info();
    if (device.graphicsVendorId == kIntegratedGraphicsVendor || device.processorCount < 5 ||
        device.graphicsMemoryMegabytes < 2000 || device.systemMemoryMegabytes < 4000) {
        return DevicePerformanceLevel::Low;
    }
    // Both memories must be ample: 8000 of graphics and 6000 of system memory still give `Middle`.
    const bool isAmple = device.graphicsMemoryMegabytes >= 6000 && device.systemMemoryMegabytes >= 8000;
    return isAmple ? DevicePerformanceLevel::High : DevicePerformanceLevel::Middle;
}

}  // namespace core::EliminateUtility
