#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/core/json_record.h"
#include "app/core/service_mgr.h"

namespace meta::online {

/// The cloud save: the current user's whole save goes up to the backend user record at an interval from a level on,
/// and a newer cloud copy replaces the local save after a sign-in.
class CloudArchiveService : public app::Service {
public:
    /// What happened to a user's save at sign-in.
    static constexpr int ArchiveVerifyState_None = 0;
    static constexpr int ArchiveVerifyState_Overrided = 1;
    static constexpr int ArchiveVerifyState_Verified = 2;

    /// Set when an upload starts; a cloud copy without it was never uploaded by this service and replaces nothing.
    static constexpr std::string_view kUploadedFlagKey = "DATA_CLOUD_ARCHIVE_UPLOADED_FLAG";
    /// Device-wide: user id to verify state.
    static constexpr std::string_view kVerifiedUserDictKey = "DATA_GLOBAL_VERIFIED_USER_DICT";
    /// The member of the cloud copy that tells how far its player got.
    static constexpr std::string_view kPlayerLevelKey = "PlayerLevel";
    static constexpr std::string_view kOpenLevelRow = "CloudArchiveOpenLevel";
    static constexpr std::string_view kUploadIntervalRow = "CloudArchiveUploadInterval";
    static constexpr int kDefaultOpenLevel = 5;
    static constexpr float kDefaultUploadInterval = 60;
    static constexpr int kUploadAllowed = 200;
    static constexpr int kUploadRefused = -1;

    /// The backend write: the dictionary, wrapped, into the user record, each member also kept locally.
    using SaveUserData = std::function<void(const app::json::Json& data, std::function<void(bool)> done)>;

    CloudArchiveService();

    /// Reads the opening level and the interval from the common table.
    void Init() override;
    /// An endless timer that uploads every `UploadInterval` seconds.
    void StartUploadWork();
    /// `onUploadCompleted` hears true when the backend accepted the upload; it may be empty.
    void UploadArchive(std::function<void(bool)> onUploadCompleted);
    /// 200 when an upload may go, else -1.
    int CheckUploadArchive() const;
    /// Whether the cloud copy (the record's "userData" dictionary) should replace the local save: only a copy that
    /// this service uploaded, and that is further than the level saved for the current save user.
    bool NeedOverrideLocalArchive(const app::json::Json& userData) const;
    /// Replaces the current user's save by the dictionary; true on success.
    static bool OverrideLocalArchive(const app::json::Json& userData);
    static void SetUserArchiveVerifyState(std::string_view userId, int value);
    static int GetUserArchiveVerifyState(std::string_view userId);

    /// The highest level saved for the current save user: the number of its level records, at least the first level.
    static int SavedMaxLevel();

    int OpenLevel = kDefaultOpenLevel;
    float UploadInterval = kDefaultUploadInterval;

    /// Where the upload goes and who counts as signed in: the server service and the account unless a test stands
    /// in for them.
    SaveUserData saveUserData;
    std::function<bool()> isServerLogin;

private:
    int timerTag = 0;
};

}  // namespace meta::online
