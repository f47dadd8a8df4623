#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/ui/base_ui_form.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace app {
class ConfirmUIForm;
}

namespace meta::home {

/// What the loading screen preloads and pools: "UIPrefabs/" + folder + "/" + name, in this order.
struct PooledTemplate {
    std::string_view folder;
    std::string_view name;
};
extern const PooledTemplate kPooledTemplates[44];
/// The templates queued for loading ahead of need, by name (the first four are the map pages).
extern const std::string_view kPreloadedTemplates[12];
/// The path of a pooled template.
std::string PooledPath(std::string_view name);

/// The loading screen of every start and soft restart: the level-pack update, the preloading, the first sign-in,
/// the first-run gift, and then home, or the first levels straight away.
class LoagingUIForm : public app::BaseUIForm {
public:
    static constexpr std::string_view kEnterGameNumKey = "EnterGameNum";
    static constexpr int kProgressTextId = 1701;
    static constexpr int kDialogTitleId = 1711;
    static constexpr int kDialogTextId = 1712;
    static constexpr int kGreenButtonId = 1713;
    static constexpr int kRedButtonId = 1714;
    /// Seconds between two sign-in attempts.
    static constexpr float kLoginRetrySeconds = 10;
    static constexpr float kHomeDelay = 0.5f;
    static constexpr float kDirectEntryDelay = 0.2f;
    static constexpr int kMapPages = 4;
    /// The result code of a sign-in that succeeded.
    static constexpr int kLoginSucceeded = 200;

    using LoginSucceed = std::function<void(const std::string& userData)>;

    void CheckLevelUpdate();
    void SetProgress(float value);
    void OnLevelUpdateFinished(const std::string& error);
    void ShowNoNetworkTipsForms();
    void ClearConfirmUIForm();
    void PreloadResources();
    void StartServerLogin(LoginSucceed onLoginSucceed);
    void FirstStartLaunch();
    void InitMainUI();
    /// Asks again after a failed check; nothing opens it.
    void OpenLevelUpdateErrorTips();

    bool IsDownloading() const { return isDownloading; }
    bool IsNoNetworkShowing() const { return isNoNetworkShowing; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("fill", fill);
        field("progressText", progressText);
        field("progressBarRoot", progressBarRoot);
        field("openNoNetworkFormsInterval", openNoNetworkFormsInterval);
    }

    engine::Ref<engine::Image> fill;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Node> progressBarRoot;
    bool isDownloading = false;
    float openNoNetworkFormsInterval = 2.0f;
    double nextOpenNoNetworkFormsTime = 0;
    engine::Ref<app::ConfirmUIForm> _networkConfirmUIForm;
    bool isNoNetworkShowing = false;

protected:
    void OnFirstFrame() override;
    void Update() override;

private:
    /// One attempt, and a new one 10 s after each failure until the account is signed in.
    static void Login(LoginSucceed onLoginSucceed);
    void SignedIn(const std::string& userData);
    /// The first levels are entered straight away, without the home screen's popups.
    void EnterHighestLevel(int lv);
    void EnterLoadedLevel(int lv);
    /// Whether this form still stands: a closed one lives on to the end of its frame, and what it waits for, the
    /// level's resources, may come back within it.
    bool StillShown() const;
};

}  // namespace meta::home
