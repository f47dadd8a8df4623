#pragma once

#include <string_view>

#include "app/core/game_data.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"

namespace meta::levelflow {

/// The lives' refill clock and the end of an unlimited-lives period. A life comes back every "RecoverLife" seconds
/// up to the most a player holds (more with the pass's VIP status); the counts themselves change only through the
/// inventory.
class LifeServices : public app::Service {
public:
    static constexpr int kMaxLife = 5;
    static constexpr int kVipMaxLife = 8;
    static constexpr std::string_view kChangeReason = "LifeServices";
    static constexpr std::string_view kPassCheckMessage = "Messag_PassCheck_UpDate";

    void Init() override;
    /// The refill step: lives earned since the reference time, and a timer for the next.
    void Life();
    /// (Re)arms the timer that announces the end of the unlimited-lives period.
    void UnlimitedLife();
    int GetMaxLife() const { return m_MaxLife; }
    /// The VIP status changed: the cap follows it, and lives above the ordinary cap go.
    void PassCheckUpdate(const app::Payload& obj);

    app::LifeData _LifeData;
    int m_MaxLife = kMaxLife;
    int _tagCount = 0;
    int _UnlimitedTagCount = 0;

private:
    void SetMaxLife();
    void OnLifeChanged(const app::Payload& change);
    static app::LifeData ReadLife();
    static int RecoverSeconds();

    app::Subscriptions subscriptions;
};

}  // namespace meta::levelflow
