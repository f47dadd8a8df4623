#include "app/core/analytics/abcd_tag_services.h"

#include "app/core/analytics/tracker_extension.h"
#include "app/core/data_mgr.h"
#include "engine/base/random.h"

namespace app {

void ABCDTagServices::Init() {
    DataABCDTag = DataMgr::GetObjectData<ABCDTagEnum>(kSaveKey, ABCDTagEnum::None);
    // A saved value that names no group (only a damaged store holds one) is drawn again, like an absent one.
    if (DataABCDTag < ABCDTagEnum::A || DataABCDTag > ABCDTagEnum::D) {
        DataABCDTag = static_cast<ABCDTagEnum>(
            engine::Random::Range(static_cast<int>(ABCDTagEnum::A), static_cast<int>(ABCDTagEnum::End)));
        DataMgr::SaveObjectData(kSaveKey, DataABCDTag);
    }
    static constexpr const char* kNames[] = {"None", "A", "B", "C", "D"};
    TrackerExtension::TrackUserCategory(Tracker::This(), kNames[static_cast<int>(DataABCDTag)]);
}

}  // namespace app
