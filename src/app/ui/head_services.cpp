#include "app/ui/head_services.h"

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/message_center.h"
#include "app/ui/peer_links.h"
#include "engine/base/random.h"

namespace app {

APP_SERVICE(HeadServices);

void HeadServices::Init() {
    _HeadDate = DataMgr::GetObjectData<HeadDate>(kSaveKey, HeadDate{});
    if (_HeadDate.head.empty()) {
        const int drawn = engine::Random::Range(kFirstDrawn, kLastDrawn + 1);
        _HeadDate.head = "head" + std::to_string(drawn);
        DataMgr::SaveObjectData(kSaveKey, _HeadDate);
    }
    // Sent at every start, changed or not, so that a failed upload is made good by the next start.
    Upload();
}

void HeadServices::SetName(std::string_view head) {
    _HeadDate.head = std::string(head);
    DataMgr::SaveObjectData(kSaveKey, _HeadDate);
    MessageCenter::SendMessage(kUpdateMessage);
    Upload();
}

void HeadServices::Upload() const {
    ui_links::UploadUserData(json::Json{{std::string(kUploadKey), _HeadDate.head}});
}

}  // namespace app
