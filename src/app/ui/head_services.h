#pragma once

#include <string>
#include <string_view>

#include "app/core/service_mgr.h"

namespace app {

/// The player's chosen avatar, as saved.
struct HeadDate {
    std::string head;
    void Fields(auto& field) { field("head", head); }
};

/// The player's avatar: loaded at start-up (one of the first eight at random on a first start), saved when chosen,
/// and uploaded to the backend at every start and every choice.
class HeadServices : public Service {
public:
    static constexpr std::string_view kSaveKey = "Data_Head";
    static constexpr std::string_view kUpdateMessage = "Message_Head_Update";
    static constexpr std::string_view kUploadKey = "HeadName";
    /// Avatars head1 to head8 are always there to be drawn.
    static constexpr int kFirstDrawn = 1;
    static constexpr int kLastDrawn = 8;

    void Init() override;
    std::string GetName() const { return _HeadDate.head; }
    /// Saves the avatar, tells every own-avatar widget and uploads it.
    void SetName(std::string_view head);

private:
    void Upload() const;

    HeadDate _HeadDate;
};

}  // namespace app
