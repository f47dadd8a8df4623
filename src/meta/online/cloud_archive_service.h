#pragma once

#include <functional>
#include <string_view>

#include "app/core/json_record.h"
#include "app/core/service_mgr.h"

namespace meta::online {

/// The cloud save: the current user's whole save goes up to the backend user record at an interval from a level on,
/// and a newer cloud copy replaces the local save after a sign-in.
class CloudArchiveService : public app::Service {
public:
    void Init() override;
    void StartUploadWork();
    /// `onUploadCompleted` hears true when the backend accepted the upload; it may be empty.
    void UploadArchive(std::function<void(bool)> onUploadCompleted);
    /// 200 when an upload may go, else -1.
    int CheckUploadArchive() const;
    /// Whether the cloud copy (the record's "userData" dictionary) should replace the local save.
    bool NeedOverrideLocalArchive(const app::json::Json& userData) const;
    /// Replaces the current user's save by the dictionary; true on success.
    static bool OverrideLocalArchive(const app::json::Json& userData);
    static void SetUserArchiveVerifyState(std::string_view userId, int value);
    static int GetUserArchiveVerifyState(std::string_view userId);
};

}  // namespace meta::online
