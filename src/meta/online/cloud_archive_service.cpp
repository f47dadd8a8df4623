#include "meta/online/cloud_archive_service.h"

#include "app/core/boot/service_catalogue.h"

namespace meta::online {

// Placeholder bodies: the cloud save is being built.
void CloudArchiveService::Init() {}
void CloudArchiveService::StartUploadWork() {}
void CloudArchiveService::UploadArchive(std::function<void(bool)> onUploadCompleted) {
    if (onUploadCompleted) onUploadCompleted(false);
}
int CloudArchiveService::CheckUploadArchive() const { return -1; }
bool CloudArchiveService::NeedOverrideLocalArchive(const app::json::Json&) const { return false; }
bool CloudArchiveService::OverrideLocalArchive(const app::json::Json&) { return false; }
void CloudArchiveService::SetUserArchiveVerifyState(std::string_view, int) {}
int CloudArchiveService::GetUserArchiveVerifyState(std::string_view) { return 0; }

APP_SERVICE(CloudArchiveService);

}  // namespace meta::online
